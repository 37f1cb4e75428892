// Compiles the snapshot record headers on their own: none may bring in the JSON
// library, which only the code that encodes or decodes needs (JSONCoding.h).
#include "Aldercore/contracts/DashboardSnapshot.h"
#include "Aldercore/contracts/LossyArray.h"
#include "Aldercore/contracts/SnapshotSelfReportList.h"

#ifdef NLOHMANN_JSON_VERSION_MAJOR
#error "a record header includes the JSON library; include JSONFields.h instead"
#endif
