// Values of the font descriptor language.
#include "framework/fonts/data_element.h"

namespace Frost {

std::unique_ptr<DataElement> SingleDataElement::Duplicate() const {
  return std::make_unique<SingleDataElement>(value_);
}

// Recurses through the virtual Duplicate, so the copy shares no element with this list and can
// outlive it.
std::unique_ptr<DataElement> ListDataElement::Duplicate() const {
  auto copy = std::make_unique<ListDataElement>();
  for (const auto& value : values_) copy->Append(value->Duplicate());
  return copy;
}

// Nested lists recurse through DataElementText: the items a and (1, 2) give (a, (1, 2)), and an
// empty list gives ().
std::string ListDataElement::ToText() const {
  std::string text = "(";
  for (size_t i = 0; i < values_.size(); ++i) {
    if (i > 0) text += ", ";
    text += DataElementText(*values_[i]);
  }
  return text + ")";
}

std::string DataElementText(const DataElement& element) {
  if (element.IsList()) return static_cast<const ListDataElement&>(element).ToText();
  return static_cast<const SingleDataElement&>(element).Value();
}

}  // namespace Frost
