// Writing a component and what it holds as form description text.
#pragma once

#include "classes/Component.h"

// The description of `root` in the text form of FormParser.h: its stored
// properties (TPropInfo::IsStored), then each component its GetChildren()
// lists, nested the same way, two spaces deeper per level. Reading the text
// back into a fresh root of the same class gives the same description.
AnsiString WriteComponentText(TComponent& root);
