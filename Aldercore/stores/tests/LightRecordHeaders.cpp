// Compiles the stores' public headers on their own: none may bring in the JSON library,
// which only the code that encodes or decodes needs, nor SQLite, which stays in the
// platform's implementation.
#include "Aldercore/stores/ComplicationStore.h"
#include "Aldercore/stores/DogfoodLog.h"
#include "Aldercore/stores/SnapshotStore.h"
#include "Aldercore/stores/WatchConnectionEvidenceStore.h"
#include "Aldercore/stores/WatchStateTransfer.h"

#ifdef NLOHMANN_JSON_VERSION_MAJOR
#error "a stores header includes the JSON library; include JSONFields.h instead"
#endif
#ifdef SQLITE_VERSION
#error "a stores header includes sqlite3.h; keep SQLite in the implementation"
#endif
