#pragma once

class ModelContext;
class QuilletApp;

// With QUILLET_STARTUP_REPORT=1 the application writes to standard output
// one line when its main window has first been painted and one when the
// figures derived from every note's text have been read, each with the
// process's peak and current resident memory, and quits after the second:
//
//   first-paint vmhwm-kib=81234 vmrss-kib=80123
//   notes-read ms=912 vmhwm-kib=301234 vmrss-kib=290123
//
// (ms counts from the first paint). Start-up measurements launch it so.
namespace StartupReport {

void installIfAsked(QuilletApp &quillet, ModelContext *context);

} // namespace StartupReport
