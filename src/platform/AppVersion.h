#pragma once

#include <QString>

// The application's one version ("1.0.0"), set once in the build
// (project(VERSION) in the top CMakeLists.txt): the version the updater
// compares a feed with, the one the About panel and Settings show, the one
// analytics reports and the one of the AppStream metadata.
namespace AppVersion {

QString text();

} // namespace AppVersion
