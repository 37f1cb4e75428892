// Compiles the record headers of this subsystem on their own: none may bring in
// the JSON library, which only the code that encodes or decodes needs (JSONCoding.h).
#include "Aldercore/circadian/ActivityRhythm.h"
#include "Aldercore/circadian/CircadianFeatures.h"
#include "Aldercore/circadian/SleepSession.h"

#ifdef NLOHMANN_JSON_VERSION_MAJOR
#error "a record header includes the JSON library; include JSONFields.h instead"
#endif
