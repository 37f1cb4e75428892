/*
 * Provides two complete sets of interface texts and chooses between them by platform. Each set is
 * returned by value, so a caller can keep or alter its copy without affecting others.
 */
#include "WrenlowMac/gui/CompanionTexts.h"

#include "WrenlowMac/core/Platform.h"

namespace wrenlow {

// Designated initialisers must follow the order in which the struct declares its fields. A field
// left out would compile and simply stay empty, so a new text has to be added to both sets.
CompanionTexts CompanionTexts::macOS() {
  return {
      .asksForFullDiskAccess = true,
      .cannotReadStatus = QStringLiteral("Permission needed"),
      .subtitle = QStringLiteral(
          "Solvane for Mac keeps private, consent-first summaries close to their source."),
      .progress = QStringLiteral("Summarizing on this Mac\u2026"),
      .unavailable = QStringLiteral("Messages history isn\u2019t available on this Mac."),
      .healthNote = QStringLiteral(
          "The iPhone app reads permitted HealthKit signals directly and keeps them local unless "
          "Sync is enabled. This Mac app does not ask for an Apple Health export."),
  };
}

// Differs from the Mac set in every field, even where the sentences look alike: the health note
// says "This desktop app" instead of "This Mac app".
CompanionTexts CompanionTexts::otherSystems() {
  return {
      .asksForFullDiskAccess = false,
      .cannotReadStatus = QStringLiteral("Can\u2019t read"),
      .subtitle =
          QStringLiteral("Solvane keeps private, consent-first summaries close to their source."),
      .progress = QStringLiteral("Summarizing on this computer\u2026"),
      .unavailable = QStringLiteral("Messages history isn\u2019t available on this computer."),
      .healthNote = QStringLiteral(
          "The iPhone app reads permitted HealthKit signals directly and keeps them local unless "
          "Sync is enabled. This desktop app does not ask for an Apple Health export."),
  };
}

CompanionTexts CompanionTexts::forThisSystem() {
  // Every platform other than macOS gets the general set, so a newly added one needs no change
  // here.
  return kThisPlatform == Platform::macOS ? macOS() : otherSystems();
}

}  // namespace wrenlow
