// Reading a form description into an existing root component (a form).
#pragma once

#include <string_view>

#include "classes/Component.h"
#include "classes/TypeInfo.h"

// Reads `text` (see FormParser.h) into `root`, in this order:
//  1. the text is parsed whole; a fault in it raises EReadError
//     "<what was expected> on line <n>" before anything changes;
//  2. the header's name becomes the root's Name, and the root's own
//     properties are set; the header's class must be the root's class or
//     one of its ancestors;
//  3. each nested "object" is created, in the order listed, owned by the
//     root: csLoading is set (Loading()), its name is given (which fills
//     the root's published field of that name), SetParentComponent() is
//     called with the component it is nested in (the root for top-level
//     ones), and its properties are set as they are read;
//  4. properties naming components (the root's own name or one of the
//     root's components) are resolved in the order they were read;
//  5. events are bound to the root's published methods by name, in the
//     order they were read;
//  6. Loaded() runs on the root and then on every component, in read order.
// Errors in steps 2 to 5 name the line: "Class %s not found on line 3",
// "Error reading Panel1.Colour: Property Colour does not exist on line 9";
// an error raised by a property's setter keeps its class and gains the same
// prefix and line. After an error no Loaded() runs and the loading flags of
// everything read are cleared.
//
// `rootClass` is the root's registered class; by default the class of its
// dynamic type, so a form reads itself from its most derived constructor.
void ReadComponentText(TComponent& root, std::string_view text,
                       const TClassInfo* rootClass = nullptr);
