#pragma once

class AppSettings;
class ModelContext;

// The one settings record every settings tab reads and writes.
namespace CurrentSettings {

// The first stored record; with none, a new one with the defaults is
// inserted and saved (a failed save is ignored) and returned. Never null.
AppSettings *settings(ModelContext *context);

} // namespace CurrentSettings
