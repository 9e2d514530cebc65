// The statements of a font descriptor: value rules and commands.
#include "framework/fonts/descriptor_interpreter.h"

#include <strings.h>

#include <cstdint>

#include "framework/fonts/descriptor_syntax.h"
#include "framework/util/path_utils.h"
#include "framework/util/string_utils.h"

namespace Frost {
namespace {

// Most items a defined or dereferenced value may hold, nested ones included: a define that names
// itself twice doubles with every statement.
constexpr size_t kMaxValueItems = 65536;
// Most items all defines together may hold: a short statement that copies a large define under a
// new name would otherwise add that many items again each time.
constexpr size_t kMaxDefinedItems = 4 * kMaxValueItems;

// Null or a list gives null, so callers need only one test for a missing or wrong kind of element.
const SingleDataElement* AsSingle(const DataElement* element) {
  return element != nullptr && !element->IsList() ? static_cast<const SingleDataElement*>(element) : nullptr;
}
const ListDataElement* AsList(const DataElement* element) {
  return element != nullptr && element->IsList() ? static_cast<const ListDataElement*>(element) : nullptr;
}

// Items of a value, nested lists and their items included, and its list depth (0 for a single).
void Measure(const DataElement& element, int depth, size_t* items, int* deepest) {
  if (depth > *deepest) *deepest = depth;
  const ListDataElement* list = AsList(&element);
  if (list == nullptr) return;
  // Both limits are tested before each item, so a huge value is not walked to its end; past a
  // limit the results only show that it was passed. For (1, (2, 3)) the walk counts 4 items, the
  // inner list among them, and a depth of 2.
  for (size_t i = 0; i < list->Size() && *items <= kMaxValueItems && *deepest <= kMaxListDepth; ++i) {
    ++*items;
    Measure(*list->At(i), depth + 1, items, deepest);
  }
}

}  // namespace

bool DescriptorInterpreter::Run(const std::string& statement) {
  std::unique_ptr<ListDataElement> tokens =
      TokenizeStatement(statement, [this](const char* error) { data_.ShowError(error); });
  // A statement without tokens does nothing and counts as a success.
  if (tokens->Size() == 0) return true;
  const SingleDataElement* command = AsSingle(tokens->At(0));
  if (command == nullptr) {
    data_.ShowError(kErrMissingCommand);
    return false;
  }
  Params params;
  // The parameters are bare pointers into tokens, which owns them until Run returns. A command
  // that keeps a value must store a copy, as Define does.
  for (size_t i = 1; i < tokens->Size(); ++i) params.push_back(tokens->At(i));
  return Dispatch(command->Value(), params);
}

// Finds the command in the table, checks the parameter count and calls the handler. The handlers
// index p without testing its size, so they rely on the counts in the table.
bool DescriptorInterpreter::Dispatch(const std::string& command, const Params& p) {
  struct Entry {
    const char* name;
    size_t parameters;
  };
  static constexpr Entry kCommands[] = {
      {"Define", 2},           {"CreateHorzSpanRectList", 3}, {"SetDefaultPointSize", 1},
      {"SetCharMap", 2},       {"CreateLayer", 1},            {"CreateLayerFrom", 2},
      {"LayerRequireTags", 2}, {"LayerExcludeTags", 2},       {"LayerPointRange", 3},
      {"LayerSetPointSize", 2}, {"LayerSetImage", 2},         {"LayerSetDrawMode", 2},
      {"LayerSetColorMult", 2}, {"LayerSetColorAdd", 2},      {"LayerSetAscent", 2},
      {"LayerSetAscentPadding", 2}, {"LayerSetLineSpacingOffset", 2}, {"LayerSetOffset", 2},
      {"LayerSetCharWidths", 3}, {"LayerSetSpacing", 2},      {"LayerSetImageMap", 3},
      {"LayerSetCharOffsets", 3}, {"LayerSetKerningPairs", 3}, {"LayerSetBaseOrder", 2},
      {"LayerSetCharOrders", 3},
  };
  const Entry* entry = nullptr;
  for (const Entry& e : kCommands) {
    if (strcasecmp(e.name, command.c_str()) == 0) entry = &e;
  }
  if (entry == nullptr) {
    data_.ShowError(kErrUnknownCommand);
    return false;
  }
  if (p.size() != entry->parameters) {
    data_.ShowError(kErrParameterCount);
    return false;
  }
  // The search ignored case, so the tests below compare the table's spelling and not the
  // statement's.
  const std::string name = entry->name;
  if (name == "Define") return Define(p);
  if (name == "CreateHorzSpanRectList") return CreateHorzSpanRectList(p);
  if (name == "SetDefaultPointSize") return GetInt(p[0], &data_.defaultPointSize_);
  if (name == "SetCharMap") return SetCharMap(p);
  if (name == "CreateLayer") return CreateLayer(p, false);
  if (name == "CreateLayerFrom") return CreateLayer(p, true);
  if (name == "LayerRequireTags") return LayerTags(p, true);
  if (name == "LayerExcludeTags") return LayerTags(p, false);
  if (name == "LayerPointRange") {
    FontLayer* layer = nullptr;
    int minimum = 0;
    int maximum = 0;
    // Both numbers go into locals first, so a bad maximum does not leave the layer with only a new
    // minimum.
    if (!GetLayer(p[0], &layer) || !GetInt(p[1], &minimum) || !GetInt(p[2], &maximum)) return false;
    layer->minPointSize = minimum;
    layer->maxPointSize = maximum;
    return true;
  }
  if (name == "LayerSetPointSize") return LayerSetInt(p, &FontLayer::pointSize);
  if (name == "LayerSetImage") return LayerSetImage(p);
  if (name == "LayerSetDrawMode") return LayerSetInt(p, &FontLayer::drawMode);
  if (name == "LayerSetColorMult") return LayerSetColor(p, true);
  if (name == "LayerSetColorAdd") return LayerSetColor(p, false);
  if (name == "LayerSetAscent") return LayerSetInt(p, &FontLayer::ascent);
  if (name == "LayerSetAscentPadding") return LayerSetInt(p, &FontLayer::ascentPadding);
  if (name == "LayerSetLineSpacingOffset") return LayerSetInt(p, &FontLayer::lineSpacingOffset);
  if (name == "LayerSetOffset") {
    FontLayer* layer = nullptr;
    std::vector<int> offset;
    if (!GetLayer(p[0], &layer) || !GetIntList(p[1], &offset) || !RequireLength(offset.size(), 2)) return false;
    layer->offsetX = offset[0];
    layer->offsetY = offset[1];
    return true;
  }
  if (name == "LayerSetCharWidths") return LayerSetCharValues(p, &FontLayerChar::width);
  if (name == "LayerSetSpacing") return LayerSetInt(p, &FontLayer::spacing);
  if (name == "LayerSetImageMap") return LayerSetImageMap(p);
  if (name == "LayerSetCharOffsets") return LayerSetCharOffsets(p);
  if (name == "LayerSetKerningPairs") return LayerSetKerningPairs(p);
  if (name == "LayerSetBaseOrder") return LayerSetInt(p, &FontLayer::baseOrder);
  // The last table entry needs no test. A command added to the table without a branch above would
  // end up here.
  return LayerSetCharValues(p, &FontLayerChar::order);  // LayerSetCharOrders
}

// ---- value rules ----

DescriptorInterpreter::Lookup DescriptorInterpreter::Dereference(const ListDataElement& list, int depth,
                                                                 size_t* items,
                                                                 std::unique_ptr<ListDataElement>* out) {
  if (depth > kMaxListDepth) return Lookup::kTooLarge;
  auto result = std::make_unique<ListDataElement>();
  for (size_t i = 0; i < list.Size(); ++i) {
    // All levels share this count through the pointer, so many small nested lists meet the same
    // limit as one long list.
    if (++*items > kMaxValueItems) return Lookup::kTooLarge;
    const DataElement* item = list.At(i);
    if (const ListDataElement* nested = AsList(item)) {
      std::unique_ptr<ListDataElement> copy;
      const Lookup lookup = Dereference(*nested, depth + 1, items, &copy);
      if (lookup != Lookup::kOk) return lookup;
      result->Append(std::move(copy));
      continue;
    }
    const std::string& token = AsSingle(item)->Value();
    if (!token.empty() && (token[0] == '\'' || token[0] == '"')) {
      result->Append(std::make_unique<SingleDataElement>(UnquoteToken(token)));
    } else if (IsLiteralToken(token)) {
      result->Append(item->Duplicate());
    } else if (const DataElement* define = data_.FindDefine(token)) {
      size_t defineItems = 0;
      int deepest = 0;
      // Measured before it is copied, so a define that would break a limit costs no copy. With A
      // defined as (1, 2), the list (A, A) counts 6 items: for each A one for itself and two for
      // its contents. Redefining A as (A, A) again and again gives 6, 14, then 30.
      Measure(*define, 0, &defineItems, &deepest);
      *items += defineItems;
      if (*items > kMaxValueItems || depth + 1 + deepest > kMaxListDepth) return Lookup::kTooLarge;
      // The contents are not looked up again: names inside a defined list were replaced when it
      // was defined, so later changes to those defines have no effect here.
      result->Append(define->Duplicate());
    } else {
      // A bare name inside a list must be defined, whereas Define and GetString take an undefined
      // single name as plain text.
      data_.ShowError(std::string(kErrDereference) + "\"" + token + "\"");
      return Lookup::kUndefined;
    }
  }
  *out = std::move(result);
  return Lookup::kOk;
}

// The token is parsed as it stands; unlike in GetString, no define is looked up.
bool DescriptorInterpreter::GetInt(const DataElement* param, int* value) {
  const SingleDataElement* single = AsSingle(param);
  if (single == nullptr || !ParseInt(single->Value(), *value)) {
    ShowTypeError();
    return false;
  }
  return true;
}

// A defined name stands for its text and any other token for itself. A define that holds a list is
// an error, not a reason to fall back to the name.
bool DescriptorInterpreter::GetString(const DataElement* param, std::string* value) {
  const SingleDataElement* single = AsSingle(param);
  if (single == nullptr) {
    ShowTypeError();
    return false;
  }
  const std::string& token = single->Value();
  if (!IsLiteralToken(token)) {
    if (const DataElement* define = data_.FindDefine(token)) {
      const SingleDataElement* text = AsSingle(define);
      if (text == nullptr) {
        ShowTypeError();
        return false;
      }
      *value = UnquoteToken(text->Value());
      return true;
    }
  }
  *value = UnquoteToken(token);
  return true;
}

// An unknown name shows two messages, the undefined layer and then the type error.
bool DescriptorInterpreter::GetLayer(const DataElement* param, FontLayer** layer) {
  const SingleDataElement* single = AsSingle(param);
  if (single == nullptr) {
    ShowTypeError();
    return false;
  }
  *layer = data_.FindLayer(single->Value());
  if (*layer == nullptr) {
    data_.ShowError(kErrUndefinedLayer);
    ShowTypeError();
    return false;
  }
  return true;
}

// On success list points into holder when the list was written in the statement, or straight into
// the stored define, which is not copied. The caller must keep holder alive while reading and must
// not replace that define meanwhile.
bool DescriptorInterpreter::GetList(const DataElement* param, std::unique_ptr<ListDataElement>* holder,
                                    const ListDataElement** list) {
  if (const ListDataElement* given = AsList(param)) {
    size_t items = 0;
    if (Dereference(*given, 1, &items, holder) != Lookup::kOk) {
      ShowTypeError();
      return false;
    }
    *list = holder->get();
    return true;
  }
  const std::string& token = AsSingle(param)->Value();
  if (IsLiteralToken(token)) {
    ShowTypeError();
    return false;
  }
  const DataElement* define = data_.FindDefine(token);
  if (define == nullptr) {
    data_.ShowError(std::string(kErrDereference) + "\"" + token + "\"");
    ShowTypeError();
    return false;
  }
  *list = AsList(define);
  if (*list == nullptr) {
    ShowTypeError();
    return false;
  }
  return true;
}

// The items carry no quotes any more, since Dereference removed them when the list was given or
// defined. A nested list among them is a type error.
bool DescriptorInterpreter::GetStringList(const DataElement* param, std::vector<std::string>* values) {
  std::unique_ptr<ListDataElement> holder;
  const ListDataElement* list = nullptr;
  if (!GetList(param, &holder, &list)) return false;
  values->clear();
  for (size_t i = 0; i < list->Size(); ++i) {
    const SingleDataElement* item = AsSingle(list->At(i));
    if (item == nullptr) {
      ShowTypeError();
      return false;
    }
    values->push_back(item->Value());
  }
  return true;
}

// Values is sized first so that parse can write into each slot. After a failure it may hold a
// mixture of parsed and initial numbers, so callers use it only on success.
template <typename Number>
bool DescriptorInterpreter::GetNumberList(const DataElement* param, bool (*parse)(const std::string&, Number&),
                                          std::vector<Number>* values) {
  std::vector<std::string> texts;
  if (!GetStringList(param, &texts)) return false;
  values->assign(texts.size(), Number{});
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!parse(texts[i], (*values)[i])) {
      ShowTypeError();
      return false;
    }
  }
  return true;
}

bool DescriptorInterpreter::GetIntList(const DataElement* param, std::vector<int>* values) {
  return GetNumberList<int>(param, ParseInt, values);
}

bool DescriptorInterpreter::GetRealList(const DataElement* param, std::vector<double>* values) {
  return GetNumberList<double>(param, ParseDouble, values);
}

// With an arity of 2, ((1, 2), (3, 4)) gives two vectors of two numbers. An inner list of another
// length fails the whole parameter, so callers can index every tuple up to the arity.
bool DescriptorInterpreter::GetIntTuples(const DataElement* param, size_t arity,
                                         std::vector<std::vector<int>>* values) {
  std::unique_ptr<ListDataElement> holder;
  const ListDataElement* list = nullptr;
  if (!GetList(param, &holder, &list)) return false;
  values->clear();
  for (size_t i = 0; i < list->Size(); ++i) {
    const ListDataElement* tuple = AsList(list->At(i));
    if (tuple == nullptr || tuple->Size() != arity) {
      ShowTypeError();
      return false;
    }
    std::vector<int> numbers(arity, 0);
    for (size_t k = 0; k < arity; ++k) {
      const SingleDataElement* item = AsSingle(tuple->At(k));
      if (item == nullptr || !ParseInt(item->Value(), numbers[k])) {
        ShowTypeError();
        return false;
      }
    }
    values->push_back(std::move(numbers));
  }
  return true;
}

bool DescriptorInterpreter::GetDefineName(const DataElement* param, std::string* name) {
  const SingleDataElement* single = AsSingle(param);
  if (single == nullptr || IsLiteralToken(single->Value())) {
    ShowTypeError();
    return false;
  }
  *name = ToUpperCopy(single->Value());
  return true;
}

// The first failure stops the rest, so one bad parameter brings no messages about later ones. The
// final size check lets callers use one index for both chars and values.
template <typename Values, typename GetValues>
bool DescriptorInterpreter::GetCharValuesWith(const Params& p, GetValues getValues, FontLayer** layer,
                                              std::vector<std::string>* chars, Values* values) {
  return GetLayer(p[0], layer) && GetStringList(p[1], chars) && getValues(p[2], values) &&
         RequireSameSize(chars->size(), values->size());
}

bool DescriptorInterpreter::GetCharValues(const Params& p, FontLayer** layer, std::vector<std::string>* chars,
                                          std::vector<int>* values) {
  const auto getInts = [this](const DataElement* param, std::vector<int>* out) { return GetIntList(param, out); };
  return GetCharValuesWith(p, getInts, layer, chars, values);
}

bool DescriptorInterpreter::GetCharValues(const Params& p, size_t arity, FontLayer** layer,
                                          std::vector<std::string>* chars, std::vector<std::vector<int>>* values) {
  const auto getTuples = [this, arity](const DataElement* param, std::vector<std::vector<int>>* out) {
    return GetIntTuples(param, arity, out);
  };
  return GetCharValuesWith(p, getTuples, layer, chars, values);
}

bool DescriptorInterpreter::RequireLength(size_t length, size_t wanted) {
  if (length == wanted) return true;
  ShowTypeError();
  return false;
}

bool DescriptorInterpreter::RequireSameSize(size_t first, size_t second) {
  if (first == second) return true;
  data_.ShowError(kErrListSizeMismatch);
  return false;
}

// The size counts bytes, so a character that takes several, as in UTF-8, is refused. Callers run
// this after their loops, which is how a command can change data and still return false. The first
// bad entry ends the check, so one message is shown.
bool DescriptorInterpreter::RequireSingleCharacters(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    if (entry.size() != 1) {
      ShowTypeError();
      return false;
    }
  }
  return true;
}

// ---- commands ----

bool DescriptorInterpreter::Define(const Params& p) {
  std::string name;
  if (!GetDefineName(p[0], &name)) return false;
  std::unique_ptr<DataElement> value;
  if (const ListDataElement* list = AsList(p[1])) {
    std::unique_ptr<ListDataElement> copy;
    size_t items = 0;
    const Lookup lookup = Dereference(*list, 1, &items, &copy);
    // Dereference has already shown an undefined name, so only a broken limit still needs a
    // message.
    if (lookup == Lookup::kTooLarge) ShowTypeError();
    if (lookup != Lookup::kOk) return false;
    value = std::move(copy);
  } else {
    const std::string& token = AsSingle(p[1])->Value();
    // A defined name copies that define's present value, so changing the original later does not
    // reach the copy. An undefined name is stored as its own text, and a quoted token keeps its
    // quotes.
    const DataElement* define = IsLiteralToken(token) ? nullptr : data_.FindDefine(token);
    value = define != nullptr ? define->Duplicate() : p[1]->Duplicate();
  }
  return StoreDefine(name, std::move(value));
}

// The limit is checked before anything changes, so a refused value leaves the earlier define and
// the counts as they were.
bool DescriptorInterpreter::StoreDefine(const std::string& name, std::unique_ptr<DataElement> value) {
  size_t items = 0;
  int deepest = 0;
  Measure(*value, 0, &items, &deepest);
  const auto earlier = defineItems_.find(name);
  // A redefinition gives back the items it replaces. If the defines hold 1000 items, 300 of them
  // under this name, others is 700, and a new value of 500 makes the sum 1200.
  const size_t others = definedItems_ - (earlier != defineItems_.end() ? earlier->second : 0);
  // The subtraction cannot wrap: definedItems_ starts at 0 and changes only after passing this
  // test, so others never exceeds the limit.
  if (items > kMaxDefinedItems - others) {
    ShowTypeError();
    return false;
  }
  definedItems_ = others + items;
  defineItems_[name] = items;
  data_.defines_[name] = std::move(value);
  return true;
}

// Lays rectangles side by side. The rectangle (10, 20, 99, 30) with the widths (5, 7) defines
// ((10, 20, 5, 30), (15, 20, 7, 30)); the third number of the rectangle is not read.
bool DescriptorInterpreter::CreateHorzSpanRectList(const Params& p) {
  std::string name;
  std::vector<int> rect;
  std::vector<int> widths;
  if (!GetDefineName(p[0], &name) || !GetIntList(p[1], &rect) || !GetIntList(p[2], &widths)) return false;
  // Each width makes five items, the inner list and its four numbers, so at most 13107 widths stay
  // within 65536 items.
  if (rect.size() != 4 || widths.size() > kMaxValueItems / 5) {
    ShowTypeError();
    return false;
  }
  auto list = std::make_unique<ListDataElement>();
  int64_t x = 0;
  for (int width : widths) {
    auto entry = std::make_unique<ListDataElement>();
    // Positions are summed in 64 bits, where these widths cannot overflow, and cut to 32 bits only
    // when written as text.
    for (int64_t value : {rect[0] + x, int64_t{rect[1]}, int64_t{width}, int64_t{rect[3]}}) {
      entry->Append(std::make_unique<SingleDataElement>(std::to_string(static_cast<int32_t>(value))));
    }
    list->Append(std::move(entry));
    x += width;
  }
  return StoreDefine(name, std::move(list));
}

bool DescriptorInterpreter::SetCharMap(const Params& p) {
  std::vector<std::string> from;
  std::vector<std::string> to;
  if (!GetStringList(p[0], &from) || !GetStringList(p[1], &to) || !RequireSameSize(from.size(), to.size())) {
    return false;
  }
  // An entry that is not one character skips its pair only. Mapping ('a', 'bc') to ('x', 'y')
  // still maps a to x, and then the command fails.
  for (size_t i = 0; i < from.size(); ++i) {
    if (from[i].size() == 1 && to[i].size() == 1) {
      // Where char is signed, bytes above 127 would be negative indexes without the cast. The
      // layer tables are indexed the same way.
      data_.charMap_[static_cast<unsigned char>(from[i][0])] = static_cast<unsigned char>(to[i][0]);
    }
  }
  return RequireSingleCharacters(from) && RequireSingleCharacters(to);
}

// The source and the number of layers are checked before AddLayer, so a failed command adds no
// layer.
bool DescriptorInterpreter::CreateLayer(const Params& p, bool from) {
  const SingleDataElement* name = AsSingle(p[0]);
  if (name == nullptr) {
    ShowTypeError();
    return false;
  }
  FontLayer* source = nullptr;
  if (from && !GetLayer(p[1], &source)) return false;
  // Every layer holds the tables of all 256 characters (some 76 KB), whatever the statement's size.
  if (data_.layers_.size() >= kMaxLayers) {
    data_.ShowError(kErrTooManyLayers);
    return false;
  }
  FontLayer* layer = data_.AddLayer();
  // The copy takes over the tags and the image pointer too. The source was found before AddLayer
  // and is read after it, so adding a layer must not move the existing ones.
  if (source != nullptr) *layer = *source;
  const std::string key = ToUpperCopy(name->Value());
  // The name keeps pointing to the first layer that took it, and the command still succeeds after
  // the message.
  if (data_.layerNames_.count(key) != 0) {
    // The layer stays in the list, without a name.
    data_.ShowError(kErrLayerExists);
    return true;
  }
  data_.layerNames_[key] = layer;
  return true;
}

// Tags are added to those already there, including any copied by CreateLayerFrom. Repeated tags
// stay in the list.
bool DescriptorInterpreter::LayerTags(const Params& p, bool required) {
  FontLayer* layer = nullptr;
  std::vector<std::string> tags;
  if (!GetLayer(p[0], &layer) || !GetStringList(p[1], &tags)) return false;
  std::vector<std::string>& target = required ? layer->requiredTags : layer->excludedTags;
  for (const std::string& tag : tags) target.push_back(ToUpperCopy(tag));
  return true;
}

bool DescriptorInterpreter::LayerSetImage(const Params& p) {
  FontLayer* layer = nullptr;
  std::string file;
  if (!GetLayer(p[0], &layer) || !GetString(p[1], &file)) return false;
  const std::string path = ResolvePath(file, DirectoryOf(data_.sourcePath_, false));
  auto cached = data_.imageCache_.find(path);
  if (cached == data_.imageCache_.end()) {
    // A failed load is not cached, so a later statement with the same path tries again. Having no
    // application counts as a failed load.
    MemoryImage* image = data_.application_ != nullptr ? data_.application_->LoadImageFile(path) : nullptr;
    if (image == nullptr) {
      data_.ShowError(kErrLoadImage);
      return false;
    }
    // Done once, before the image enters the cache, so later uses of the path find it converted.
    image->ConvertToPalette();
    cached = data_.imageCache_.emplace(path, std::unique_ptr<MemoryImage>(image)).first;
  }
  // The cache owns the image and layers only borrow it, so an entry must stay as long as a layer
  // points to it.
  layer->image = cached->second.get();
  return true;
}

bool DescriptorInterpreter::LayerSetColor(const Params& p, bool multiply) {
  FontLayer* layer = nullptr;
  std::vector<double> channels;
  if (!GetLayer(p[0], &layer) || !GetRealList(p[1], &channels) || !RequireLength(channels.size(), 4)) return false;
  int32_t c[4];
  // A factor of 0.5 gives 127.5, stored as 127. Nothing here limits a channel to 0..255: 2.0 gives
  // 510.
  for (int i = 0; i < 4; ++i) {
    // Truncated toward zero; the conversion is kept within int32 for out-of-range factors.
    const double scaled = channels[i] * 255.0;
    c[i] = scaled >= 2147483647.0 ? INT32_MAX : scaled <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(scaled);
  }
  (multiply ? layer->colorMult : layer->colorAdd) = Color(c[0], c[1], c[2], c[3]);
  return true;
}

bool DescriptorInterpreter::LayerSetImageMap(const Params& p) {
  FontLayer* layer = nullptr;
  std::vector<std::string> chars;
  std::vector<std::vector<int>> rects;
  if (!GetCharValues(p, 4, &layer, &chars, &rects)) return false;
  // The rectangles are checked against the image, so the layer needs one first, from LayerSetImage
  // or copied from its source layer.
  if (layer->image == nullptr) {
    data_.ShowError(kErrNoLayerImage);
    return false;
  }
  const int64_t imageWidth = layer->image->GetWidth();
  const int64_t imageHeight = layer->image->GetHeight();
  // A rectangle that does not fit ends the command, and those stored before it stay. The edges are
  // summed in 64 bits because a position near the int32 maximum plus an extent would overflow.
  for (size_t i = 0; i < chars.size(); ++i) {
    const std::vector<int>& r = rects[i];
    // A negative extent is no rectangle inside the image either.
    if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || int64_t{r[0]} + r[2] > imageWidth ||
        int64_t{r[1]} + r[3] > imageHeight) {
      data_.ShowError(kErrRectOutOfBounds);
      return false;
    }
    if (chars[i].size() == 1) {
      layer->chars[static_cast<unsigned char>(chars[i][0])].imageRect = Rect(r[0], r[1], r[2], r[3]);
    }
  }
  // Summed in 64 bits: an offset from the file may lie anywhere in the int32 range.
  int64_t defaultHeight = 0;
  // Covers all characters of the layer, not just those named now. A height of 12 with offset 3
  // gives 15 and 10 with -2 gives 8, so the result is 15; starting from 0 keeps it from being
  // negative. LayerSetCharOffsets does not update it, so offsets count only if set before this
  // command.
  for (const FontLayerChar& c : layer->chars) {
    defaultHeight = std::max(defaultHeight, int64_t{c.imageRect.height} + c.offsetY);
  }
  layer->defaultHeight = static_cast<int32_t>(std::min<int64_t>(defaultHeight, INT32_MAX));
  return RequireSingleCharacters(chars);
}

bool DescriptorInterpreter::LayerSetCharOffsets(const Params& p) {
  FontLayer* layer = nullptr;
  std::vector<std::string> chars;
  std::vector<std::vector<int>> offsets;
  if (!GetCharValues(p, 2, &layer, &chars, &offsets)) return false;
  for (size_t i = 0; i < chars.size(); ++i) {
    // A bad entry is passed over together with its offsets, so the other characters still line up
    // with theirs.
    if (chars[i].size() != 1) continue;
    FontLayerChar& c = layer->chars[static_cast<unsigned char>(chars[i][0])];
    c.offsetX = offsets[i][0];
    c.offsetY = offsets[i][1];
  }
  return RequireSingleCharacters(chars);
}

// The entries are pairs here: AV with -2 sets the kerning for V in the entry of A.
// RequireSingleCharacters does not fit two-character entries, so a flag remembers a bad one until
// the good ones are stored.
bool DescriptorInterpreter::LayerSetKerningPairs(const Params& p) {
  FontLayer* layer = nullptr;
  std::vector<std::string> pairs;
  std::vector<int> offsets;
  if (!GetCharValues(p, &layer, &pairs, &offsets)) return false;
  bool allPairs = true;
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].size() != 2) {
      allPairs = false;
      continue;
    }
    // Stored as a signed byte: offsets outside -128..127 wrap.
    layer->chars[static_cast<unsigned char>(pairs[i][0])].kerning[static_cast<unsigned char>(pairs[i][1])] =
        static_cast<int8_t>(offsets[i]);
  }
  if (!allPairs) {
    ShowTypeError();
    return false;
  }
  return true;
}

// The member pointer picks the field, so widths and orders share one loop. Characters not named
// keep their values.
bool DescriptorInterpreter::LayerSetCharValues(const Params& p, int32_t FontLayerChar::*field) {
  FontLayer* layer = nullptr;
  std::vector<std::string> chars;
  std::vector<int> values;
  if (!GetCharValues(p, &layer, &chars, &values)) return false;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i].size() == 1) layer->chars[static_cast<unsigned char>(chars[i][0])].*field = values[i];
  }
  return RequireSingleCharacters(chars);
}

// Both parameters are read before the write, so a failure leaves the field as it was. The number
// is stored without a range check.
bool DescriptorInterpreter::LayerSetInt(const Params& p, int32_t FontLayer::*field) {
  FontLayer* layer = nullptr;
  int value = 0;
  if (!GetLayer(p[0], &layer) || !GetInt(p[1], &value)) return false;
  layer->*field = value;
  return true;
}

}  // namespace Frost
