#pragma once
// Tells the player what the save has to say: once, as a warning, that a damaged save was restored
// from a backup (or lost); and for as long as saves fail, a banner saying why, which goes as soon
// as a save goes through again. A backup that fails while the save itself went through gets the
// banner too (with its own sentence), until a later backup is written. It watches DataManager
// every frame (a few integer compares), so it does not matter which of the two starts first.
#include "platform/behaviour.h"
#include "platform/prefs.h"

class SaveNotice : public platform::Behaviour {
public:
    void Update(float dt) override;

private:
    int shownLoadNotice = 0;
    platform::PrefsError shownProblem = platform::PrefsError::None;
    platform::PrefsError shownBackupProblem = platform::PrefsError::None;
};
