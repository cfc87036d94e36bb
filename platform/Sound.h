#pragma once
/// Sound effects and the looping background music under one on/off switch (`Linker::soundOn`,
/// handed over with `keepSwitchIn`). Files are "sounds/<name>.mp3" in the package. Music goes through two replaceable hooks that
/// by default drive the engine's background music.
#include <functional>
#include <string>

/// Starts background music (package path, loop flag); returns whether it was handled.
using NAudioPlayCallback = std::function<bool(const std::string& path, bool loop)>;
/// Stops background music; returns whether it was handled.
using NAudioStopCallback = std::function<bool()>;

/// Starts the engine's background music with `path`; returns true.
bool defaultNPlayBgCB(const std::string& path, bool loop);
/// Stops the engine's background music, keeping its data; returns true.
bool defaultNStopBgCB();

/// The music hooks (process-wide; replace them before start-up). Default: the two above.
extern NAudioPlayCallback NAudioPlayAction;
extern NAudioStopCallback NAudioStopAction;

class Sound {
public:
    /// Where the switch and the remembered music live from now on (the navigator's `soundOn` and
    /// `backgroundMusic`, which live for the process). Until then Sound keeps its own: on, no music.
    static void keepSwitchIn(bool& on, std::string& backgroundMusic);
    /// Sets the effects volume, then the music volume, to v (0.0 to 1.0).
    static void setVolume(float v);
    /// Plays "sounds/<name>.mp3" once when sound is on and the file exists.
    static void play(const std::string& name);
    /// Decodes "sounds/<name>.mp3" now, when the file exists, so that its first play costs the
    /// frame that plays it nothing more than later plays (whether sound is on or not).
    static void preload(const std::string& name);
    /// Remembers "sounds/<name>.mp3" as the background music, then starts it looping when sound
    /// is on and the file exists.
    static void playBackground(const std::string& name);
    /// Restarts the remembered background music when sound is on (interruption ended).
    static void on();
    /// Stops the music for an interruption; the switch is kept.
    static void off();
    /// Switches sound on and restarts the music.
    static void setOn();
    /// Switches sound off and stops the music.
    static void setOff();
    /// Flips the switch (stopping or restarting the music).
    static void toogle();
    /// "_on" while sound is on, "_off" otherwise.
    static std::string getPrefix();
};

/// A host-side music router that does nothing; the game never routes music through it.
class AudioBgHelper {
public:
    static AudioBgHelper* getInstance();
    void PlayBackgroundMusic(const std::string& path, bool loop);
    void StopBackgroundMusic();

private:
    AudioBgHelper() = default;
};
