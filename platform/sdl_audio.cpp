// The PC speaker on the host's audio output: a square wave of 1193182 /
// divisor Hz while the speaker is on. The speaker's changes are stamped with
// machine time; the audio thread plays them a fixed, short delay later, so
// each note lasts exactly as long as the timer ticks that started and ended
// it, however the program's thread is scheduled. The wave keeps its phase
// from note to note and its level ramps up and down over a few milliseconds,
// so notes start and stop without clicks. Without an audio device nothing is
// played and the program goes on.
#include "platform/pc.h"
#include "platform/pc_devices.h"
#include "platform/sdl_internal.h"

#include <atomic>
#include <cmath>
#include <numbers>

namespace {

SDL_AudioDeviceID device = 0;
bool openTried = false;
bool paused = true;
double sampleRate = 48000;

// Played this long after they happened (covers the audio buffer and the
// program's thread arriving late at a tick).
constexpr double kDelayMicros = 50000;
constexpr double kAmplitude = 0.25 * 32767;  // a square wave at full scale is too loud
constexpr double kRampSeconds = 0.004;
constexpr double kPitHz = 1193182.0;

// Changes not yet played: written by the program's thread and read by the
// audio thread, both under the device lock.
constexpr int kQueueSize = 256;
PC_SpeakerChange queue[kQueueSize];
int queueHead = 0, queueCount = 0;

// The audio thread's own state.
bool streamStarted = false;
double streamTime = 0;  // machine time of the next sample
uint16_t toneDivisor = 0;
bool toneOn = false;
double phase = 0, level = 0, filtered = 0;
long silentSamples = 0;
std::atomic<bool> idle{false};

void Render(void *, Uint8 *bytes, int length)
{
    int16_t *out = reinterpret_cast<int16_t *>(bytes);
    int count = length / 2;
    double step = 1000000.0 / sampleRate;
    double target = static_cast<double>(PC_Now()) - kDelayMicros;
    if (!streamStarted || std::fabs(streamTime - target) > 2 * kDelayMicros) {
        streamTime = target;
        streamStarted = true;
    }
    double ramp = 1.0 / (kRampSeconds * sampleRate);
    double smoothing = 1.0 - std::exp(-2.0 * std::numbers::pi * 8000.0 / sampleRate);
    for (int i = 0; i < count; i++) {
        double t = streamTime + i * step;
        while (queueCount > 0 && static_cast<double>(queue[queueHead].time) <= t) {
            uint16_t d = queue[queueHead].divisor;
            toneOn = d != 0;
            if (d)
                toneDivisor = d;
            queueHead = (queueHead + 1) % kQueueSize;
            queueCount--;
        }
        level = toneOn ? std::fmin(1.0, level + ramp) : std::fmax(0.0, level - ramp);
        if (toneDivisor) {
            phase += kPitHz / toneDivisor / sampleRate;
            phase -= std::floor(phase);
        }
        double wave = (phase < 0.5 ? 1.0 : -1.0) * level;
        filtered += (wave - filtered) * smoothing;
        out[i] = static_cast<int16_t>(std::lround(filtered * kAmplitude));
    }
    streamTime += count * step;
    bool silent = !toneOn && level == 0 && queueCount == 0 && std::fabs(filtered) < 1e-4;
    silentSamples = silent ? silentSamples + count : 0;
    idle = silentSamples > sampleRate;  // a second of silence: the output may stop
}

// The audio output is opened when the speaker first sounds, so that a game
// played without sounds never uses the audio device.
bool OpenDevice()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = Render;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sampleRate = have.freq;
    paused = true;
    return true;
}

void Changed(const PC_SpeakerChange &change)
{
    if (!device) {
        if (openTried)
            return;
        openTried = true;
        if (!OpenDevice())
            return;
    }
    SDL_LockAudioDevice(device);
    if (queueCount < kQueueSize) {
        queue[(queueHead + queueCount) % kQueueSize] = change;
        queueCount++;
    }
    idle = false;
    silentSamples = 0;
    SDL_UnlockAudioDevice(device);
    if (paused) {
        paused = false;
        SDL_PauseAudioDevice(device, 0);
    }
}

// The output is stopped while it has nothing to play, so that an idle
// program costs no audio work.
void AudioService()
{
    if (device && !paused && idle) {
        paused = true;
        SDL_PauseAudioDevice(device, 1);
        SDL_LockAudioDevice(device);
        streamStarted = false;
        SDL_UnlockAudioDevice(device);
    }
}

}  // namespace

void SDLA_Open()
{
    PC_SetSpeakerSink(Changed);
    PC_AddServiceHook(AudioService);
}

void SDLA_Close()
{
    PC_SetSpeakerSink(nullptr);
    if (!device)
        return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
