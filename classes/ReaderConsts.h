// The messages of the class registry and of the form description reader.
#pragma once

namespace classesconsts {
// The placeholders are filled by Format() in the order of its arguments, so rewording a message
// must keep their number and order.
inline constexpr const char* SClassNotFound = "Class %s not found";
// Raised by TClassInfo::Create() for a class that was registered without a factory.
inline constexpr const char* SCannotCreateClass = "Cannot create a component of the class %s";

// Text errors: what was expected, then where.
inline constexpr const char* SParseError = "%s on line %s";
inline constexpr const char* SIdentifierExpected = "Identifier expected";
inline constexpr const char* SCharExpected = "'%s' expected";
inline constexpr const char* SValueExpected = "Property value expected";
inline constexpr const char* SStringExpected = "String expected";
inline constexpr const char* SUnterminatedString = "Unterminated string";
inline constexpr const char* SInvalidCharCode = "Invalid character code";
inline constexpr const char* SInvalidNumber = "Invalid number";
inline constexpr const char* SInvalidCharacter = "Invalid character %s";
inline constexpr const char* SEndOfTextExpected = "End of text expected";
inline constexpr const char* SNestingTooDeep = "Nesting deeper than %s levels";

// Errors in what the text asks for.
inline constexpr const char* SPropertyError = "Error reading %s.%s: %s";
// Such a message becomes the last part of SPropertyError, after the component and property names:
// "Error reading Panel1.Colour: Property Colour does not exist".
inline constexpr const char* SUnknownProperty = "Property %s does not exist";
inline constexpr const char* SInvalidPropertyValue = "Invalid property value";
inline constexpr const char* SInvalidPropertyPath = "Invalid property path";
// The lower bound is the first argument, the upper bound the second.
inline constexpr const char* SValueOutOfRange = "Value must be between %s and %s";
inline constexpr const char* SComponentNotFound = "Component %s does not exist";
inline constexpr const char* SMethodNotFound = "Method %s does not exist";
inline constexpr const char* SMethodMismatch = "Method %s does not have the parameters of the event";
inline constexpr const char* SRootClassMismatch = "The form is a %s, not a %s";
inline constexpr const char* SFieldClassMismatch = "Field %s.%s cannot hold a %s";
}  // namespace classesconsts
