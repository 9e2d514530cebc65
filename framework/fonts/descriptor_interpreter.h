// Runs the statements of a font descriptor against its font data: the value rules (dereferencing
// defines, parameter kinds) and the 25 commands with their error messages.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/fonts/data_element.h"
#include "framework/fonts/font_data.h"

namespace Frost {

class DescriptorInterpreter {
 public:
  explicit DescriptorInterpreter(FontData& data) : data_(data) {}

  // Tokenises and runs one statement; false when it fails (its errors already shown).
  bool Run(const std::string& statement);

 private:
  using Params = std::vector<const DataElement*>;
  enum class Lookup { kOk, kUndefined, kTooLarge };

  bool Dispatch(const std::string& command, const Params& params);

  // Parameter kinds. Each shows its errors ("Invalid Paramater Type" last) and returns false.
  bool GetInt(const DataElement* param, int* value);
  bool GetString(const DataElement* param, std::string* value);
  bool GetLayer(const DataElement* param, FontLayer** layer);
  // A list given as a list (dereferenced into `holder`) or as the name of a defined list.
  bool GetList(const DataElement* param, std::unique_ptr<ListDataElement>* holder, const ListDataElement** list);
  bool GetStringList(const DataElement* param, std::vector<std::string>* values);
  bool GetIntList(const DataElement* param, std::vector<int>* values);
  bool GetRealList(const DataElement* param, std::vector<double>* values);
  template <typename Number>
  bool GetNumberList(const DataElement* param, bool (*parse)(const std::string&, Number&), std::vector<Number>* values);
  // A list of integer lists of `arity` items each.
  bool GetIntTuples(const DataElement* param, size_t arity, std::vector<std::vector<int>>* values);
  // The name of a define: a single token that does not look like a literal, upper-cased.
  bool GetDefineName(const DataElement* param, std::string* name);
  // The parameters of the per-character layer commands: a layer, a character list and as many
  // values, an integer each or a list of `arity` integers each (a size mismatch is shown).
  bool GetCharValues(const Params& p, FontLayer** layer, std::vector<std::string>* chars, std::vector<int>* values);
  bool GetCharValues(const Params& p, size_t arity, FontLayer** layer, std::vector<std::string>* chars,
                     std::vector<std::vector<int>>* values);
  template <typename Values, typename GetValues>
  bool GetCharValuesWith(const Params& p, GetValues getValues, FontLayer** layer, std::vector<std::string>* chars,
                         Values* values);

  // A copy of the list with quoted tokens unquoted and names replaced by copies of their defines.
  Lookup Dereference(const ListDataElement& list, int depth, size_t* items, std::unique_ptr<ListDataElement>* out);
  void ShowTypeError() { data_.ShowError(kTypeError); }

  // Enters the value under the name (replacing an earlier define) unless all defines together
  // would then hold more items than allowed.
  bool StoreDefine(const std::string& name, std::unique_ptr<DataElement> value);

  // Commands (parameters counted already).
  bool Define(const Params& p);
  bool CreateHorzSpanRectList(const Params& p);
  bool SetCharMap(const Params& p);
  bool CreateLayer(const Params& p, bool from);
  bool LayerTags(const Params& p, bool required);
  bool LayerSetImage(const Params& p);
  bool LayerSetColor(const Params& p, bool multiply);
  bool LayerSetImageMap(const Params& p);
  bool LayerSetCharOffsets(const Params& p);
  bool LayerSetKerningPairs(const Params& p);
  // LayerSetCharWidths and LayerSetCharOrders: a character list and an integer list.
  bool LayerSetCharValues(const Params& p, int32_t FontLayerChar::*field);
  // The commands of a layer and one integer.
  bool LayerSetInt(const Params& p, int32_t FontLayer::*field);

  // A list of a fixed length must have it, else the type error is shown.
  bool RequireLength(size_t length, size_t wanted);
  // Lists that go together must have one size, else the mismatch is shown.
  bool RequireSameSize(size_t first, size_t second);
  // Every entry must be one character, else the type error is shown; the others take effect first.
  bool RequireSingleCharacters(const std::vector<std::string>& entries);

  static constexpr const char* kTypeError = "Invalid Paramater Type";

  FontData& data_;
  std::map<std::string, size_t> defineItems_;  // items of each define, by upper-case name
  size_t definedItems_ = 0;                    // their sum
};

}  // namespace Frost
