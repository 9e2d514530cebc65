// Values of the font descriptor language: a single token, or an ordered list of values (lists may
// nest).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Frost {

class DataElement {
 public:
  explicit DataElement(bool isList) : isList_(isList) {}
  virtual ~DataElement() = default;
  DataElement(const DataElement&) = delete;
  DataElement& operator=(const DataElement&) = delete;

  // A deep copy.
  virtual std::unique_ptr<DataElement> Duplicate() const = 0;
  bool IsList() const { return isList_; }

 private:
  bool isList_;
};

class SingleDataElement : public DataElement {
 public:
  explicit SingleDataElement(std::string value) : DataElement(false), value_(std::move(value)) {}
  std::unique_ptr<DataElement> Duplicate() const override;
  // A token as written (quotes included), or an unquoted string made by dereferencing.
  const std::string& Value() const { return value_; }

 private:
  std::string value_;
};

class ListDataElement : public DataElement {
 public:
  ListDataElement() : DataElement(true) {}
  std::unique_ptr<DataElement> Duplicate() const override;

  void Append(std::unique_ptr<DataElement> value) { values_.push_back(std::move(value)); }
  size_t Size() const { return values_.size(); }
  const DataElement* At(size_t index) const { return values_[index].get(); }
  // "(" + the items' texts joined by ", " + ")"; a single item as written.
  std::string ToText() const;

 private:
  std::vector<std::unique_ptr<DataElement>> values_;
};

// The text of a value as ListDataElement::ToText writes it.
std::string DataElementText(const DataElement& element);

}  // namespace Frost
