// Compiles the record headers of this subsystem on their own: none may bring in
// the JSON library, which only the code that encodes or decodes needs (JSONCoding.h).
#include "Aldercore/evidence/ClosedInterval.h"
#include "Aldercore/evidence/SignalEvidenceAssociation.h"
#include "Aldercore/evidence/SignalEvidenceLabel.h"
#include "Aldercore/evidence/SignalEvidenceObservation.h"
#include "Aldercore/evidence/SignalEvidenceResult.h"
#include "Aldercore/evidence/SignalEvidenceUnevaluated.h"
#include "Aldercore/evidence/SignalPairAssociation.h"
#include "Aldercore/evidence/TrendResult.h"

#ifdef NLOHMANN_JSON_VERSION_MAJOR
#error "a record header includes the JSON library; include JSONFields.h instead"
#endif
