// Registers the shared enumerations with the component registry (once; later calls do nothing), so
// content files can name their values. Files whose components have enum fields call it at start-up,
// which also keeps the registration linked in.
#pragma once

bool RegisterContentEnums();
