/*
 * Compares what DataManager reports with what was last shown and passes on only the differences.
 */
#include "shell/save_notice.h"

#include "shell/notification.h"
#include "shell/sound_manager.h"
#include "state/data_manager.h"

void SaveNotice::Update(float) {
    DataManager* data = DataManager::Existing();
    Notification* n = Notification::instance;
    // Leaves before the shown values change, so a notice that arrives while either object is
    // absent stays pending for a later frame.
    if (!data || !n)
        return;
    if (data->LoadNoticeSerial() != shownLoadNotice) {
        shownLoadNotice = data->LoadNoticeSerial();
        n->Warning(data->LoadNotice());
        if (SoundManager* sound = SoundManager::Existing())
            sound->Play("Notification");
    }
    if (data->WriteProblem() != shownProblem || data->BackupProblem() != shownBackupProblem) {
        shownProblem = data->WriteProblem();
        shownBackupProblem = data->BackupProblem();
        n->Banner(data->SaveProblemText());
    }
}
