#pragma once
// Reading the balance record from its content file. A file that is missing, is not JSON, lacks a
// field, holds a field of the wrong kind or breaks a balance rule is refused with one
// ConfigError whose message names the file and the field, for example
//   content/configuration.json: kitchen.upgradePriceFactor must be > 0
// Start-up shows that message and exits; the game never runs on a half-read balance.
#include <stdexcept>
#include <string>

#include "state/configuration.h"

class ConfigError : public std::runtime_error {
public:
    ConfigError(std::string file, std::string field, const std::string& problem);
    const std::string& File() const { return file; }
    // The dotted path of the field at fault ("barrier[2].unlockDuration"); empty when the whole
    // file is at fault (unreadable, not JSON).
    const std::string& Field() const { return field; }

private:
    std::string file;
    std::string field;
};

// Reads and checks the file at path; throws ConfigError.
Configuration LoadConfiguration(const std::string& path);
// The same from text already in memory; name stands for the file in messages.
Configuration ParseConfiguration(const std::string& text, const std::string& name);
// Throws ConfigError for the first broken balance rule of an already filled record.
void ValidateConfiguration(const Configuration& configuration, const std::string& name);
// The record in the file's form: every field in order, enumerations as integers, colours as
// "#RRGGBBAA". Loading the text gives back an equal record.
std::string ConfigurationToJson(const Configuration& configuration);
