// Compiles the record headers of this subsystem on their own: none may bring in
// the JSON library, which only the code that encodes or decodes needs (JSONCoding.h).
#include "Aldercore/text/AbsolutismDay.h"
#include "Aldercore/text/BlueskySummary.h"
#include "Aldercore/text/HourBucket.h"
#include "Aldercore/text/InteractionDay.h"
#include "Aldercore/text/MoodNoteFeatures.h"

#ifdef NLOHMANN_JSON_VERSION_MAJOR
#error "a record header includes the JSON library; include JSONFields.h instead"
#endif
