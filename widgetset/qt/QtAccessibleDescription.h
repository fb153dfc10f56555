// A change of an object's description told on the accessibility bus with
// the new text, which is what screen readers speak. Qt's own bridge sends
// the object in the text's place; a reader then has nothing to say.
#pragma once

class QAccessibleInterface;

// False when there is no bus to tell it on: the caller passes the event on
// as it is.
bool TellDescriptionChanged(QAccessibleInterface* object);
