#pragma once

#include <functional>

class QObject;

class AudioRecordingPermission;

// Checking and asking for the permission to record the computer's sound,
// and the alert that leads to the sound settings when asking did not work.
// The alert is shown by a presenter the interface installs; without one
// nothing is shown. Main thread only.
namespace SystemAudioPermission {

// Why the computer's sound cannot be recorded: its output's monitor does not
// open, the server has no sound output at all, or no sound server answers.
enum class Problem { DoesNotOpen, NoOutput, NoSoundServer };
using AlertPresenter = std::function<void(Problem)>;

void setAlertPresenter(AlertPresenter presenter);
bool check(AudioRecordingPermission &permission);
// The status, then a request, then a warm-up probe; when none grants it,
// the alert naming why, and false.
bool request(AudioRecordingPermission &permission);
// Why the last request() that was not granted found the computer's sound shut.
Problem lastProblem();
// Whether the sound server has an output whose sound could be recorded: NoOutput
// when it has none, else DoesNotOpen. Asks the server: run it off the main thread.
Problem outputProblem();
// The same two off the main thread, each try given up after 2 s; done runs
// on context's thread. The request's three tries are three fresh probes.
void checkInBackground(AudioRecordingPermission &permission, QObject *context, std::function<void(bool)> done);
void requestInBackground(AudioRecordingPermission &permission, QObject *context, std::function<void(bool)> done);
// Opens the desktop's sound settings: gnome-control-center's sound panel,
// else pavucontrol. False when neither starts.
bool openSoundSettings();

} // namespace SystemAudioPermission
