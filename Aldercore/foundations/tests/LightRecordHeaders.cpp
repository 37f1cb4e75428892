// Compiles the record headers of the foundations on their own: none may bring in
// the JSON library, which only the code that encodes or decodes needs (JSONCoding.h).
#include "Aldercore/foundations/Baseline.h"
#include "Aldercore/foundations/DailyMetrics.h"
#include "Aldercore/foundations/SelfReportData.h"
#include "Aldercore/foundations/StateClassification.h"
#include "Aldercore/foundations/UUID.h"

#ifdef NLOHMANN_JSON_VERSION_MAJOR
#error "a record header includes the JSON library; include JSONFields.h instead"
#endif
