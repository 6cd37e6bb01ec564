/*
 * Copies a save out of the store into a file, or puts a file's text into the store. Both
 * directions check the text first and write only afterwards, so a refused text changes nothing.
 * Both return an empty string on success and otherwise a message for the user.
 */
#include "app/save_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/bounded_file.h"
#include "platform/prefs.h"
#include "state/database_store.h"
#include "state/outside_save.h"

namespace {

// None and Other share the general sentence at the end. The switch has no default, so a compiler
// can warn when a new error is added without a text.
std::string StoreTrouble(platform::PrefsError error) {
    switch (error) {
    case platform::PrefsError::ReadOnly:
        return "the store is read-only";
    case platform::PrefsError::Full:
        return "the disk is full";
    case platform::PrefsError::Locked:
        return "another program holds the store";
    case platform::PrefsError::None:
    case platform::PrefsError::Other:
        break;
    }
    return "the store cannot be written";
}

} // namespace

std::string ExportSaveFile(platform::Prefs& prefs, const std::string& key, const std::string& file) {
    if (!prefs.HasKey(key))
        return "there is no saved game to export yet";
    // The preset reason is for a value that is not a text: ReadSaveText is then not called and
    // cannot give one.
    std::optional<std::string> text = prefs.GetString(key);
    std::string why = "the stored value is not a text";
    // A damaged save would only be refused when it came back; the game itself restores it from
    // its backups at the next start.
    if (!text || !ReadSaveText(*text, &why))
        return "the stored save cannot be read (" + why +
               "); start the game once to restore it from its backups, then export again";

    // Opening with "wb" empties a file already there, so this comes after the checks. Binary mode
    // writes the stored bytes unchanged.
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return "cannot write " + file + ": " + std::strerror(errno);
    const bool written = std::fwrite(text->data(), 1, text->size(), out) == text->size();
    // Kept at once, because fclose may change errno.
    const int writeErrno = errno;
    // fclose stands first so that it runs even after a failed write. Its result counts as well,
    // since buffered bytes may reach the disk only on closing.
    if (std::fclose(out) != 0 || !written) {
        std::remove(file.c_str()); // no half a save left behind to be imported later
        return "cannot write " + file + ": " + std::strerror(written ? errno : writeErrno);
    }
    return {};
}

std::string ImportSaveFile(platform::Prefs& prefs, platform::Prefs& backups,
                           const Configuration& configuration, const std::string& file,
                           const std::string& nowText, std::string* kept) {
    std::string error;
    // Size and reading time are both bounded, so an endless or stalled source cannot hold up the
    // import.
    std::optional<std::string> text =
        platform::ReadBoundedFile(file, kMaxOutsideSaveBytes, kImportDeadlineMs, &error);
    if (!text)
        return error + "; nothing was replaced";
    std::string why;
    if (!ReadOutsideSave(*text, configuration, &why))
        return file + " is not a save the game can use: " + why + "; nothing was replaced";

    // The store is opened only once the text has passed, under the key named by the configuration.
    DatabaseStore store(prefs, configuration.general.dataName, &backups);
    const DatabaseStore::Replaced done = store.Replace(*text, nowText);
    if (!done.replaced)
        return "the save was not replaced: " + done.problem + " (" + StoreTrouble(done.error) + ")";
    // Set only on success; after a failure the caller's string is as it was.
    if (kept)
        *kept = done.keptUnder;
    return {};
}
