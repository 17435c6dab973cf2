/*
 * CheckVersion compares nothing; it just destroys the node carrying this component.
 */
#include "parents/MyVersionChecker.h"

#include "platform/assets/Registry.h"

void MyVersionChecker::CheckVersion() { ph::Destroy(GetNode()); }

PH_COMPONENT(MyVersionChecker) { Method("CheckVersion", &MyVersionChecker::CheckVersion); }
