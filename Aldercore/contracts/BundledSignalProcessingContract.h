#pragma once

#include "Aldercore/contracts/SignalProcessingContract.h"
#include "Aldercore/platform/ResourceEnvironment.h"

#include <string_view>

namespace aldercore {

// The signal-processing contract that ships in the library's resource bundle
// (see ResourceBundle), as "signal-processing-contract.json".
namespace BundledSignalProcessingContract {

inline constexpr std::string_view kResourceName = "signal-processing-contract";
inline constexpr std::string_view kResourceExtension = "json";

// The shipped contract, loaded from the real file system on first use (exactly
// once, even when several threads ask at once) and kept for the life of the
// process. Not validated: see IOSAggregateSignalContract.
const SignalProcessingContract& value();

// Loads the contract from the bundle `environment` finds. A missing bundle, or a
// contract resource that is missing, unreadable or undecodable, is a packaging
// defect with no fallback: the process stops, after writing the reason to standard
// error ("unable to find bundle named Aldercore_Aldercore" when there is no bundle).
SignalProcessingContract load(const ResourceEnvironment& environment);

// As `value`, for a program that can tell its user itself: a missing bundle throws
// ResourceBundleNotFound instead of stopping the process. The other defects still stop it.
const SignalProcessingContract& valueOrThrow();

}  // namespace BundledSignalProcessingContract
}  // namespace aldercore
