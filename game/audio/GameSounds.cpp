/*
 * Synthesizes the game's sounds in code. Each recipe function creates a Synth of a given length,
 * adds layers, melodies and bells to it and returns the finished Sound; the small helpers build or
 * adjust one layer, and the Add functions put a group of layers at a given time. kTable ties item
 * names to recipes, categories, loop flags and volumes, and BuildGameSoundBank runs the recipes
 * and fills the bank. Looping items need the flag in both places: in the table row and in the
 * Synth's constructor.
 */
#include "game/audio/GameSounds.h"

#include <map>
#include <memory>
#include <string>

#include "engine/audio/Synth.h"

namespace Larkmoor {

namespace {

using lark::AudioItem;
using lark::Filter;
using lark::NoteHz;
using lark::Partial;
using lark::Synth;
using lark::Wave;

// Shorthand for a layer: waveform, start, length, start and end pitch, gain, decay.
Partial P(Wave wave, float start, float length, float freq, float freqEnd, float gain, float decay = 0.0f) {
    // Fields not set here keep Partial's defaults, and the helpers below or the caller then change
    // the ones a sound needs.
    Partial p;
    p.wave = wave;
    p.start = start;
    p.length = length;
    p.freq = freq;
    p.freqEnd = freqEnd;
    p.gain = gain;
    p.decay = decay;
    return p;
}

// Filtered noise layer.
Partial N(float start, float length, Filter filter, float cutoff, float cutoffEnd, float gain,
          float decay = 0.0f, uint32_t seed = 1) {
    // Noise gets its colour from the filter, so both pitches are passed as 0. Layers that leave
    // out the seed share seed 1.
    Partial p = P(Wave::Noise, start, length, 0.0f, 0.0f, gain, decay);
    p.filter = filter;
    p.cutoff = cutoff;
    p.cutoffEnd = cutoffEnd;
    p.seed = seed;
    return p;
}

// Works on a copy and returns it, as the next two helpers do, so they can be nested around P or N.
// It replaces the filter and the cutoff the layer had and leaves cutoffEnd alone.
Partial Soft(Partial p, float cutoff) {
    p.filter = Filter::LowPass;
    p.cutoff = cutoff;
    return p;
}

// Sets the release as well, to 0.01 when none is given, so a release chosen earlier is lost. Set
// p.release after this call, not before.
Partial Attack(Partial p, float attack, float release = 0.01f) {
    p.attack = attack;
    p.release = release;
    return p;
}

// Writes all four fields: leaving out the last two switches the tremolo off, and a second Wobble
// replaces the first instead of adding to it. Callers that want tremolo alone pass 0 for both
// vibrato values.
Partial Wobble(Partial p, float vibratoHz, float vibratoDepth, float tremoloHz = 0.0f,
               float tremoloDepth = 0.0f) {
    p.vibratoHz = vibratoHz;
    p.vibratoDepth = vibratoDepth;
    p.tremoloHz = tremoloHz;
    p.tremoloDepth = tremoloDepth;
    return p;
}

// Deterministic scatter of short events (claps, crackles, bubbles) across a span.
struct Scatter {
    // The whole sequence follows from the seed, so a recipe scatters its events the same way each
    // time it runs. An extra call to Next shifts all the values after it.
    uint32_t state;
    explicit Scatter(uint32_t seed) : state(seed) {}
    float Next() {
        // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on.
        state = state * 1664525u + 1013904223u;
        // Takes the upper 24 bits, which vary better than the low ones in a generator of this kind
        // and fit a float exactly. Dividing by 2 to the power 24 gives a value from 0 up to but
        // not including 1.
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

// ---- building blocks shared by several sounds ----

void AddThud(Synth& s, float t, float pitch, float gain) {
    // The pitch falls to 42 percent, from 130 Hz to about 55 for instance. This layer is the
    // longest, so a caller needs 0.22 seconds left after t: TrapDoor puts it at 0.3 in a sound of
    // 0.55.
    s.Add(P(Wave::Sine, t, 0.22f, pitch, pitch * 0.42f, gain, 0.055f));
    s.Add(N(t, 0.12f, Filter::LowPass, 900.0f, 200.0f, gain * 0.5f, 0.03f, 7));
}

void AddBonk(Synth& s, float t) {
    // A hollow knock, then a drooping wobble: the cartoon "bonk" of a knocked-out character.
    s.Add(P(Wave::Sine, t, 0.06f, 950.0f, 380.0f, 0.55f, 0.02f));
    s.Add(Soft(P(Wave::Square, t, 0.09f, 190.0f, 150.0f, 0.35f, 0.04f), 1300.0f));
    // This tail ends 0.55 seconds after t and sets the room a caller must leave; Bonk's length of
    // 0.6 just holds it.
    s.Add(Wobble(P(Wave::Sine, t + 0.05f, 0.5f, 440.0f, 250.0f, 0.45f, 0.2f), 11.0f, 0.06f));
}

// Two notes, B5 and then E6 a fourth above. The second starts at 0.055, 5 milliseconds before the
// first ends, and the first's short release keeps them apart. The whole takes 0.255 seconds, which
// is why CoinCountUp asks for 0.26.
void AddCoin(Synth& s, float t, float gain) {
    Partial a = Soft(P(Wave::Square, t, 0.06f, NoteHz("B5"), 0.0f, gain, 0.05f), 5000.0f);
    a.release = 0.005f;
    s.Add(a);
    s.Add(Soft(P(Wave::Square, t + 0.055f, 0.2f, NoteHz("E6"), 0.0f, gain, 0.07f), 5000.0f));
}

// High-passed noise flickering 17 times a second. The decay is 40 percent of the length, so long
// and short shimmers fade in the same proportion.
void AddShimmer(Synth& s, float t, float length, float gain, uint32_t seed) {
    s.Add(
        Wobble(Attack(N(t, length, Filter::HighPass, 6500.0f, 0.0f, gain, length * 0.4f, seed), 0.02f, 0.05f),
               0.0f, 0.0f, 17.0f, 0.7f));
}

// The swell takes 55 percent of the length and the fade 40, so a whoosh of 0.3 seconds rises for
// 0.165 and falls for 0.12. The band moves from one frequency to the other: upwards where
// something takes off, downwards where something drops.
void AddWhoosh(Synth& s, float t, float length, float from, float to, float gain) {
    Partial w = N(t, length, Filter::BandPass, from, to, gain, 0.0f, 11);
    w.resonance = 1.4f;
    w.attack = length * 0.55f;
    w.release = length * 0.4f;
    s.Add(w);
}

// ---- UI ----

Sound Tick() {
    // Everything fits in 35 milliseconds, so the attacks are cut to 1 millisecond; a slow one
    // would swallow the click.
    Synth s(0.035f);
    s.Add(Attack(P(Wave::Sine, 0, 0.035f, 2300.0f, 1900.0f, 0.6f, 0.008f), 0.001f, 0.004f));
    s.Add(Attack(N(0, 0.02f, Filter::HighPass, 4000.0f, 0.0f, 0.25f, 0.004f), 0.001f, 0.004f));
    return s.Finish(0.6f);
}

// Rises where BlipOut falls, so the two make a pair. The quiet sine runs one octave above the
// triangle at both ends, 1240 over 620 and 1880 over 940.
Sound BlipIn() {
    Synth s(0.1f);
    s.Add(P(Wave::Triangle, 0, 0.1f, 620.0f, 940.0f, 0.6f, 0.045f));
    s.Add(P(Wave::Sine, 0, 0.1f, 1240.0f, 1880.0f, 0.18f, 0.03f));
    return s.Finish(0.65f);
}

Sound BlipOut() {
    Synth s(0.1f);
    s.Add(P(Wave::Triangle, 0, 0.1f, 940.0f, 600.0f, 0.6f, 0.045f));
    s.Add(P(Wave::Sine, 0, 0.1f, 1880.0f, 1200.0f, 0.18f, 0.03f));
    return s.Finish(0.65f);
}

Sound BlipOff() {
    Synth s(0.11f);
    s.Add(Soft(P(Wave::Square, 0, 0.11f, 320.0f, 250.0f, 0.5f, 0.05f), 1100.0f));
    return s.Finish(0.55f);
}

Sound BlipCustom() {
    Synth s(0.09f);
    s.Add(P(Wave::Sine, 0, 0.09f, 760.0f, 820.0f, 0.6f, 0.04f));
    s.Add(P(Wave::Triangle, 0, 0.06f, 1520.0f, 0.0f, 0.15f, 0.02f));
    return s.Finish(0.6f);
}

Sound TapToPlay() {
    Synth s(0.45f);
    // In a melody string each note takes one step, ":3" makes it three steps long and "-" is a
    // rest. The layer passed in sets the waveform, gain and decay; the notes bring their own pitch
    // and timing.
    s.Melody("G5 C6:3", 0.0f, 0.07f, P(Wave::Triangle, 0, 0, 1, 0, 0.55f, 0.09f));
    s.Bell(0.07f, NoteHz("C7"), 0.35f, 0.15f);
    return s.Finish(0.7f);
}

Sound StartChime() {
    Synth s(0.5f);
    s.Melody("C5 G5 C6:4", 0.0f, 0.06f, P(Wave::Triangle, 0, 0, 1, 0, 0.5f, 0.1f));
    // Placed on the last note: two steps of 0.06 put C6 at 0.12. Changing the step means moving
    // the bell too.
    s.Bell(0.12f, NoteHz("G6"), 0.35f, 0.12f);
    return s.Finish(0.7f);
}

Sound Purchase() {
    Synth s(0.45f);
    AddCoin(s, 0.0f, 0.45f);
    s.Bell(0.12f, NoteHz("B6"), 0.3f, 0.2f);
    AddShimmer(s, 0.05f, 0.35f, 0.12f, 3);
    return s.Finish(0.7f);
}

Sound LevelStart() {
    Synth s(0.55f);
    s.Melody("C5 E5 G5 C6:4", 0.0f, 0.055f, Soft(P(Wave::Square, 0, 0, 1, 0, 0.35f, 0.1f), 3000.0f));
    // The whoosh climbs along with the four rising notes, and the bell comes in at 0.17, next to
    // the last note at 0.165.
    AddWhoosh(s, 0.0f, 0.3f, 500.0f, 3000.0f, 0.3f);
    s.Bell(0.17f, NoteHz("C7"), 0.35f, 0.12f);
    return s.Finish(0.72f);
}

Sound GoalJingle() {
    Synth s(1.15f);
    const Partial lead = Soft(P(Wave::Square, 0, 0, 1, 0, 0.32f, 0.16f), 3200.0f);
    s.Melody("G4 C5 E5 G5 - E5 G5:4", 0.0f, 0.09f, lead);
    // The bass counts the same steps as the lead: 3 + 1 + 2 puts C4 on step 6, together with the
    // lead's long G5. At 0.09 a step that is 0.54, where the bell sits as well.
    s.Melody("C3:3 - G3:2 C4:4", 0.0f, 0.09f, P(Wave::Triangle, 0, 0, 1, 0, 0.4f, 0.3f));
    s.Bell(0.54f, NoteHz("G6"), 0.6f, 0.15f);
    AddShimmer(s, 0.5f, 0.6f, 0.08f, 5);
    return s.Finish(0.75f);
}

Sound GoalFail() {
    Synth s(1.1f);
    const Partial horn = Soft(P(Wave::Saw, 0, 0, 1, 0, 0.4f, 0.0f), 1400.0f);
    s.Melody("G4 F#4 F4", 0.0f, 0.17f, horn, 0.85f);
    // Added by hand because it slides: E4 sags by 4 percent while it wobbles. It starts at 0.51,
    // just after three melody notes of 0.17 each.
    Partial last =
        Wobble(Soft(P(Wave::Saw, 0.51f, 0.55f, NoteHz("E4"), NoteHz("E4") * 0.96f, 0.4f, 0.35f), 1300.0f),
               6.0f, 0.02f);
    last.release = 0.15f;
    s.Add(last);
    return s.Finish(0.65f);
}

Sound Cheering() {
    // A small crowd: murmuring voice bands, a few "woo"s and scattered claps.
    const float len = 3.0f;
    Synth s(len);
    static constexpr float kBands[6] = {550.0f, 800.0f, 1050.0f, 1350.0f, 1700.0f, 2100.0f};
    static constexpr float kRates[6] = {3.1f, 4.3f, 5.2f, 3.7f, 6.1f, 4.8f};
    // Each band has its own tremolo rate and seed, so the six do not swell together and the result
    // stays a murmur. The long release lets the crowd die away over the last 0.9 seconds.
    for (int i = 0; i < 6; ++i) {
        Partial v =
            Wobble(N(0, len, Filter::BandPass, kBands[i], 0.0f, 0.35f, 0.0f, 20u + static_cast<uint32_t>(i)),
                   0.0f, 0.0f, kRates[i], 0.7f);
        v.resonance = 3.0f;
        v.attack = 0.25f;
        v.release = 0.9f;
        s.Add(v);
    }
    static constexpr float kWoo[3] = {0.2f, 0.7f, 1.3f};
    // The voices start at 650, 740 and 830 Hz and all slide up to 1150, so they sound like three
    // people and not one repeated.
    for (int i = 0; i < 3; ++i) {
        Partial w = Wobble(
            P(Wave::Sine, kWoo[i], 0.45f, 650.0f + 90.0f * static_cast<float>(i), 1150.0f, 0.12f, 0.3f), 6.5f,
            0.03f);
        w.attack = 0.08f;
        w.release = 0.12f;
        s.Add(w);
    }
    Scatter scatter(42);
    for (int i = 0; i < 40; ++i) {
        // Start times fall between 0.05 and 2.35, so the last clap is over well before the 3
        // seconds end and the murmur fades alone.
        const float t = 0.05f + scatter.Next() * 2.3f;
        // The start was drawn in a statement of its own, which fixes the order of the two draws;
        // C++ does not fix the order in which arguments are evaluated.
        Partial clap = N(t, 0.05f, Filter::BandPass, 1200.0f + 900.0f * scatter.Next(), 0.0f, 0.5f, 0.012f,
                         100u + static_cast<uint32_t>(i));
        clap.attack = 0.001f;
        clap.resonance = 1.2f;
        s.Add(clap);
    }
    return s.Finish(0.6f);
}

Sound StarChime(int index) {
    // A rising chime, one step higher for each star.
    static constexpr std::string_view kNotes[3] = {"C6", "E6", "G6"};
    // index must be 0, 1 or 2; it is not checked.
    const float f = NoteHz(kNotes[index]);
    Synth s(0.9f);
    // A short slide from an octave below leads into the bell. The second bell, at one and a half
    // times the pitch, adds the fifth above.
    s.Add(P(Wave::Sine, 0, 0.08f, f * 0.5f, f, 0.3f, 0.05f));
    s.Bell(0.04f, f, 0.85f, 0.55f);
    s.Bell(0.1f, f * 1.5f, 0.7f, 0.25f);
    AddShimmer(s, 0.05f, 0.5f, 0.06f, 30u + static_cast<uint32_t>(index));
    return s.Finish(0.72f);
}

// The table stores plain functions without arguments, so each star needs its own wrapper around
// StarChime.
Sound Star1() {
    return StarChime(0);
}
Sound Star2() {
    return StarChime(1);
}
Sound Star3() {
    return StarChime(2);
}

Sound CoinCountUp() {
    Synth s(0.26f);
    AddCoin(s, 0.0f, 0.5f);
    return s.Finish(0.6f);
}

Sound StarMeter() {
    Synth s(0.75f);
    // Climbs two octaves, 400 to 1600 Hz, while the sine below runs an octave higher. There is no
    // decay, so the tension holds until the release.
    Partial rise = Wobble(P(Wave::Triangle, 0, 0.75f, 400.0f, 1600.0f, 0.45f), 0.0f, 0.0f, 14.0f, 0.5f);
    rise.release = 0.1f;
    s.Add(rise);
    s.Add(Attack(P(Wave::Sine, 0, 0.75f, 800.0f, 3200.0f, 0.15f), 0.2f, 0.1f));
    return s.Finish(0.65f);
}

Sound JackpotAvailable() {
    Synth s(1.3f);
    const float notes[5] = {NoteHz("C6"), NoteHz("E6"), NoteHz("G6"), NoteHz("C7"), NoteHz("E7")};
    // The bells share the melody's step of 0.065 and play its notes an octave higher, with a fifth
    // bell, E7, on top while the melody holds its last note.
    for (int i = 0; i < 5; ++i) s.Bell(0.065f * static_cast<float>(i), notes[i], 0.9f, 0.35f);
    s.Melody("C5 E5 G5 C6:6", 0.0f, 0.065f, Soft(P(Wave::Square, 0, 0, 1, 0, 0.2f, 0.2f), 2500.0f));
    AddShimmer(s, 0.1f, 1.1f, 0.1f, 9);
    s.Echo(0.11f, 0.25f);
    return s.Finish(0.72f);
}

Sound BuyPencil() {
    Synth s(0.7f);
    AddCoin(s, 0.0f, 0.4f);
    s.Bell(0.14f, NoteHz("E6"), 0.5f, 0.35f);
    s.Bell(0.24f, NoteHz("A6"), 0.45f, 0.3f);
    AddShimmer(s, 0.15f, 0.45f, 0.08f, 13);
    return s.Finish(0.72f);
}

Sound EquipPencil() {
    Synth s(0.25f);
    // Two clicks at 0 and 0.07, then a rising tone at 0.1 that starts as the second click ends.
    s.Add(Attack(P(Wave::Sine, 0.0f, 0.03f, 1800.0f, 1500.0f, 0.5f, 0.008f), 0.001f, 0.004f));
    s.Add(Attack(P(Wave::Sine, 0.07f, 0.03f, 2100.0f, 1800.0f, 0.5f, 0.008f), 0.001f, 0.004f));
    s.Add(P(Wave::Triangle, 0.1f, 0.15f, 880.0f, 1180.0f, 0.4f, 0.06f));
    return s.Finish(0.65f);
}

Sound BuyCoinBoost() {
    Synth s(0.8f);
    // Four coins 0.07 apart, which is also the melody's step, so each coin lands on a note. The
    // last starts at 0.21 and ends at 0.465.
    for (int i = 0; i < 4; ++i) AddCoin(s, 0.07f * static_cast<float>(i), 0.3f);
    s.Melody("B5 E6 B6 E7:4", 0.0f, 0.07f, P(Wave::Triangle, 0, 0, 1, 0, 0.2f, 0.1f));
    AddShimmer(s, 0.2f, 0.55f, 0.1f, 17);
    return s.Finish(0.72f);
}

Sound SplashAnim() {
    Synth s(2.3f);
    AddWhoosh(s, 0.0f, 0.6f, 300.0f, 2600.0f, 0.45f);
    const Partial lead = Soft(P(Wave::Square, 0, 0, 1, 0, 0.28f, 0.2f), 2800.0f);
    // The notes start at 0.55, as the whoosh of 0.6 seconds fades out. Four steps of 0.1 later the
    // lead reaches its long E6 at 0.95, where the high bell joins in.
    s.Melody("C5 E5 G5 C6 E6:6", 0.55f, 0.1f, lead);
    s.Melody("C3:4 G3:2 C4:6", 0.55f, 0.1f, P(Wave::Triangle, 0, 0, 1, 0, 0.35f, 0.4f));
    s.Bell(0.95f, NoteHz("C7"), 1.2f, 0.18f);
    AddShimmer(s, 0.9f, 1.2f, 0.07f, 19);
    s.Echo(0.15f, 0.2f);
    return s.Finish(0.72f);
}

// ---- drawing ----

Sound PencilTouch() {
    Synth s(0.04f);
    s.Add(Attack(N(0, 0.04f, Filter::HighPass, 3000.0f, 0.0f, 0.6f, 0.01f, 2), 0.001f, 0.005f));
    s.Add(Attack(P(Wave::Sine, 0, 0.03f, 1400.0f, 1100.0f, 0.25f, 0.006f), 0.001f, 0.005f));
    return s.Finish(0.5f);
}

Sound PencilScratchLoop() {
    // Graphite on paper: a hiss band, pulsed unevenly like strokes of a pencil.
    const float len = 1.2f;
    Synth s(len, true);
    // Layers of a loop run for the synth's own length and not for len, so that they reach from one
    // end of the loop to the other.
    const float all = s.Length();
    // In a loop the tremolo rate times the length should be a whole number, or the pulse would
    // jump at the loop point. Here 9.17 times 1.2 gives 11 pulses and the grain's 5.83 gives 7;
    // the two differ so that the strokes sound uneven.
    Partial hiss =
        Wobble(N(0, all, Filter::BandPass, 3200.0f, 0.0f, 0.55f, 0.0f, 3), 0.0f, 0.0f, 9.17f, 0.75f);
    hiss.resonance = 1.2f;
    s.Add(hiss);
    Partial grain =
        Wobble(N(0, all, Filter::BandPass, 1800.0f, 0.0f, 0.3f, 0.0f, 4), 0.0f, 0.0f, 5.83f, 0.55f);
    grain.resonance = 1.6f;
    s.Add(grain);
    s.Add(N(0, all, Filter::HighPass, 6000.0f, 0.0f, 0.06f, 0.0f, 5));
    return s.Finish(0.55f);
}

Sound LinePop() {
    Synth s(0.1f);
    // The fast fall from 640 to 170 Hz makes the pop; the noise below lasts 20 milliseconds and
    // adds the snap at its start.
    s.Add(Attack(P(Wave::Sine, 0, 0.1f, 640.0f, 170.0f, 0.7f, 0.03f), 0.001f, 0.01f));
    s.Add(Attack(N(0, 0.02f, Filter::LowPass, 2200.0f, 0.0f, 0.3f, 0.005f, 6), 0.001f, 0.005f));
    return s.Finish(0.72f);
}

Sound EraseStart() {
    Synth s(0.08f);
    Partial rub = N(0, 0.08f, Filter::BandPass, 900.0f, 0.0f, 0.6f, 0.025f, 8);
    rub.resonance = 1.5f;
    s.Add(rub);
    s.Add(P(Wave::Sine, 0, 0.06f, 500.0f, 680.0f, 0.18f, 0.02f));
    return s.Finish(0.5f);
}

Sound EraseLoop() {
    const float len = 1.0f;
    Synth s(len, true);
    const float all = s.Length();
    // With a length of 1 second, whole-number rates close the loop: 7 pulses here and 3 in the
    // squeak.
    s.Add(Wobble(N(0, all, Filter::LowPass, 700.0f, 0.0f, 0.6f, 0.0f, 9), 0.0f, 0.0f, 7.0f, 0.6f));
    Partial squeak =
        Wobble(N(0, all, Filter::BandPass, 1400.0f, 0.0f, 0.25f, 0.0f, 10), 0.0f, 0.0f, 3.0f, 0.6f);
    squeak.resonance = 2.0f;
    s.Add(squeak);
    return s.Finish(0.5f);
}

Sound ErasePuff() {
    Synth s(0.18f);
    // The cutoff falls from 1500 to 300 Hz, so the puff grows duller as it fades.
    s.Add(Attack(N(0, 0.18f, Filter::LowPass, 1500.0f, 300.0f, 0.7f, 0.05f, 12), 0.01f, 0.03f));
    return s.Finish(0.5f);
}

// ---- character ----

Sound MoveStart() {
    Synth s(0.15f);
    s.Add(P(Wave::Triangle, 0, 0.15f, 330.0f, 540.0f, 0.55f, 0.06f));
    s.Add(P(Wave::Sine, 0, 0.15f, 660.0f, 1080.0f, 0.15f, 0.04f));
    return s.Finish(0.6f);
}

Sound Footstep() {
    Synth s(0.07f);
    // A dull scuff over a low knock, both with 1 millisecond attacks, so quick steps stay
    // distinct.
    s.Add(Attack(N(0, 0.06f, Filter::LowPass, 900.0f, 0.0f, 0.5f, 0.012f, 14), 0.001f, 0.01f));
    s.Add(Attack(P(Wave::Sine, 0, 0.07f, 140.0f, 90.0f, 0.5f, 0.015f), 0.001f, 0.01f));
    return s.Finish(0.5f);
}

Sound PlayerGoal() {
    Synth s(0.55f);
    s.Add(Wobble(P(Wave::Triangle, 0, 0.25f, 500.0f, 1000.0f, 0.5f, 0.0f), 7.0f, 0.03f));
    // Picks up at 0.25 and 1000 Hz, where the first glide ends, so the two layers sound like one
    // voice. The split lets the second half rise more slowly and die away.
    Partial up = Wobble(P(Wave::Triangle, 0.25f, 0.3f, 1000.0f, 1300.0f, 0.5f, 0.15f), 7.0f, 0.03f);
    up.release = 0.08f;
    s.Add(up);
    s.Bell(0.25f, NoteHz("E7"), 0.3f, 0.08f);
    return s.Finish(0.65f);
}

Sound Bonk() {
    Synth s(0.6f);
    AddBonk(s, 0.0f);
    return s.Finish(0.72f);
}

Sound SwordFall() {
    Synth s(1.5f);
    AddWhoosh(s, 0.0f, 0.38f, 2600.0f, 600.0f, 0.5f);
    // The frequencies are not multiples of the lowest, about 2.4, 3.7 and 5.4 times it, which
    // makes the ring metallic and not a musical note.
    static constexpr float kMetal[4] = {520.0f, 1230.0f, 1907.0f, 2810.0f};
    static constexpr float kGain[4] = {0.3f, 0.22f, 0.15f, 0.1f};
    for (int i = 0; i < 4; ++i) {
        // Higher partials fade sooner, with decays of 0.25, 0.21, 0.17 and 0.13. All start at
        // 0.36, just before the whoosh ends at 0.38, so the clang follows the fall without a gap.
        Partial ring =
            P(Wave::Sine, 0.36f, 0.9f, kMetal[i], 0.0f, kGain[i], 0.25f - 0.04f * static_cast<float>(i));
        ring.attack = 0.001f;
        ring.release = 0.1f;
        s.Add(ring);
    }
    // The bonk waits until 0.5, so the clang is heard on its own first.
    AddBonk(s, 0.5f);
    return s.Finish(0.72f);
}

// A press whooshes down and lands on the character: a thud and the comic bonk.
Sound Squash() {
    Synth s(1.1f);
    AddWhoosh(s, 0.0f, 0.28f, 1800.0f, 380.0f, 0.45f);
    // Lands exactly when the whoosh ends at 0.28; the bonk follows 0.06 seconds later.
    s.Add(P(Wave::Sine, 0.28f, 0.3f, 110.0f, 45.0f, 0.7f, 0.12f));
    AddBonk(s, 0.34f);
    return s.Finish(0.72f);
}

// The claw drops with a whoosh, snaps shut with a clank and winches its catch up with a
// rising whine; a surprised little "oop" on the way.
Sound Grab() {
    Synth s(1.6f);
    AddWhoosh(s, 0.0f, 0.3f, 2200.0f, 500.0f, 0.4f);
    // The clank comes at 0.33, a moment after the whoosh ends at 0.3, and is made of this noise
    // and the short triangle below.
    s.Add(Attack(N(0.33f, 0.08f, Filter::HighPass, 2500.0f, 0.0f, 0.45f, 0.03f, 12), 0.001f, 0.02f));
    s.Add(P(Wave::Triangle, 0.33f, 0.2f, 620.0f, 560.0f, 0.35f, 0.06f));
    Partial winch =
        Wobble(P(Wave::Square, 0.55f, 0.8f, 140.0f, 320.0f, 0.12f, 0.0f), 0.0f, 0.0f, 30.0f, 0.4f);
    // Set on the finished layer, as Wobble touches neither field. Soft is applied last and takes
    // the edge off the square wave.
    winch.attack = 0.05f;
    winch.release = 0.15f;
    s.Add(Soft(winch, 900.0f));
    s.Add(Wobble(P(Wave::Sine, 0.5f, 0.18f, 520.0f, 880.0f, 0.3f, 0.08f), 9.0f, 0.04f));
    return s.Finish(0.68f);
}

// ---- hazards and level objects ----

Sound FireworkShoot() {
    Synth s(0.65f);
    s.Add(P(Wave::Sine, 0, 0.14f, 160.0f, 60.0f, 0.6f, 0.04f));
    s.Add(Attack(N(0, 0.1f, Filter::LowPass, 1200.0f, 0.0f, 0.4f, 0.02f, 15), 0.001f, 0.02f));
    // Starts 0.05 seconds after the launch thump and ends at 0.65, the sound's full length; the
    // release of 0.2 fades it out before the cut.
    Partial whistle = P(Wave::Sine, 0.05f, 0.6f, 900.0f, 2300.0f, 0.25f, 0.0f);
    whistle.attack = 0.05f;
    whistle.release = 0.2f;
    s.Add(Wobble(whistle, 23.0f, 0.01f));
    return s.Finish(0.7f);
}

Sound FireworkExplode() {
    Synth s(1.1f);
    s.Add(Attack(N(0, 1.0f, Filter::LowPass, 2500.0f, 150.0f, 0.8f, 0.25f, 16), 0.002f, 0.2f));
    s.Add(P(Wave::Sine, 0, 0.45f, 90.0f, 40.0f, 0.6f, 0.12f));
    Scatter scatter(7);
    for (int i = 0; i < 24; ++i) {
        const float t = 0.1f + scatter.Next() * 0.8f;
        // Later crackles are quieter: one at 0.1 has a gain of about 0.28, one near 0.9 about
        // 0.14, so they die down with the blast.
        Partial crackle = N(t, 0.03f, Filter::HighPass, 3000.0f, 0.0f, 0.3f * (1.0f - t * 0.6f), 0.008f,
                            200u + static_cast<uint32_t>(i));
        crackle.attack = 0.001f;
        s.Add(crackle);
    }
    return s.Finish(0.72f);
}

Sound BeeLoop() {
    const float len = 1.0f;
    Synth s(len, true);
    const float all = s.Length();
    // Wobble gives the body vibrato and tremolo at 5 and 11 cycles a second, both whole numbers
    // over the loop of 1 second.
    Partial body = Wobble(Soft(P(Wave::Saw, 0, all, 190.0f, 0.0f, 0.5f), 1300.0f), 5.0f, 0.04f, 11.0f, 0.3f);
    body.resonance = 2.0f;
    s.Add(body);
    // Slightly off the body's 190 Hz, so the two beat against each other and the buzz is rougher
    // than one tone.
    s.Add(Wobble(Soft(P(Wave::Saw, 0, all, 192.5f, 0.0f, 0.3f), 1100.0f), 4.0f, 0.035f));
    return s.Finish(0.5f);
}

Sound SpaceWhooshLoop() {
    const float len = 3.0f;
    Synth s(len, true);
    const float all = s.Length();
    // The slow rates fit the loop of 3 seconds: 0.667 gives 2 swells and the high layer's 1.0
    // gives 3, so the two drift apart and meet again at the loop point.
    Partial low = Wobble(N(0, all, Filter::BandPass, 600.0f, 0.0f, 0.6f, 0.0f, 21), 0.0f, 0.0f, 0.667f, 0.6f);
    low.resonance = 1.5f;
    s.Add(low);
    Partial high =
        Wobble(N(0, all, Filter::BandPass, 1500.0f, 0.0f, 0.35f, 0.0f, 22), 0.0f, 0.0f, 1.0f, 0.5f);
    high.resonance = 1.5f;
    s.Add(high);
    s.Add(N(0, all, Filter::LowPass, 300.0f, 0.0f, 0.3f, 0.0f, 23));
    return s.Finish(0.5f);
}

Sound Spring() {
    Synth s(0.55f);
    Partial boing = Wobble(P(Wave::Sine, 0, 0.55f, 260.0f, 300.0f, 0.6f, 0.16f), 14.0f, 0.15f);
    boing.attack = 0.002f;
    s.Add(boing);
    // An octave above the sine and with the same vibrato, so both bend together and sound like one
    // spring.
    s.Add(Wobble(P(Wave::Triangle, 0, 0.4f, 520.0f, 600.0f, 0.15f, 0.1f), 14.0f, 0.15f));
    return s.Finish(0.7f);
}

Sound ButtonPress() {
    Synth s(0.14f);
    s.Add(Attack(P(Wave::Sine, 0, 0.03f, 1500.0f, 1300.0f, 0.4f, 0.006f), 0.001f, 0.005f));
    // Starts 0.01 seconds after the click, so the button is heard to click first and then hit its
    // base.
    s.Add(P(Wave::Sine, 0.01f, 0.13f, 180.0f, 90.0f, 0.6f, 0.03f));
    s.Add(Attack(N(0.01f, 0.05f, Filter::LowPass, 600.0f, 0.0f, 0.3f, 0.01f, 24), 0.001f, 0.01f));
    return s.Finish(0.7f);
}

Sound KegErupt() {
    Synth s(1.3f);
    s.Add(P(Wave::Sine, 0, 0.1f, 320.0f, 120.0f, 0.6f, 0.03f));
    Partial fizz =
        Wobble(N(0.04f, 1.25f, Filter::HighPass, 2500.0f, 0.0f, 0.45f, 0.4f, 25), 0.0f, 0.0f, 23.0f, 0.4f);
    fizz.attack = 0.05f;
    fizz.release = 0.2f;
    s.Add(fizz);
    Scatter scatter(11);
    for (int i = 0; i < 10; ++i) {
        const float t = 0.1f + scatter.Next() * 0.9f;
        // Each bubble starts between 250 and 600 Hz and rises an octave in 0.05 seconds. The rise
        // makes it a bubble; FloorCollapse uses falling pitches for its pieces.
        const float f = 250.0f + 350.0f * scatter.Next();
        s.Add(P(Wave::Sine, t, 0.05f, f, f * 2.0f, 0.2f, 0.015f));
    }
    return s.Finish(0.65f);
}

Sound Thud() {
    Synth s(0.24f);
    AddThud(s, 0.0f, 130.0f, 0.7f);
    return s.Finish(0.75f);
}

Sound HeavyThud() {
    Synth s(0.3f);
    // A lower pitch than Thud's 130, with an extra rumble of noise under it to give it weight.
    AddThud(s, 0.0f, 85.0f, 0.8f);
    s.Add(Attack(N(0, 0.25f, Filter::LowPass, 400.0f, 120.0f, 0.4f, 0.08f, 26), 0.002f, 0.05f));
    return s.Finish(0.78f);
}

Sound PlatformHumLoop() {
    Synth s(1.0f, true);
    const float all = s.Length();
    s.Add(Soft(P(Wave::Saw, 0, all, 70.0f, 0.0f, 0.45f), 400.0f));
    s.Add(Wobble(N(0, all, Filter::LowPass, 250.0f, 0.0f, 0.4f, 0.0f, 27), 0.0f, 0.0f, 4.0f, 0.4f));
    return s.Finish(0.5f);
}

Sound BoulderRollLoop() {
    Synth s(1.5f, true);
    const float all = s.Length();
    // Over 1.5 seconds the rates 2.667 and 6 give 4 and 9 turns, both whole, so the rolling
    // carries on across the loop point.
    s.Add(Wobble(N(0, all, Filter::LowPass, 220.0f, 0.0f, 0.7f, 0.0f, 28), 0.0f, 0.0f, 2.667f, 0.5f));
    s.Add(Wobble(N(0, all, Filter::LowPass, 600.0f, 0.0f, 0.3f, 0.0f, 29), 0.0f, 0.0f, 6.0f, 0.6f));
    return s.Finish(0.6f);
}

Sound WinJingle() {
    Synth s(1.0f);
    s.Melody("C5 E5 G5 E5 G5:2 C6:4", 0.0f, 0.085f, Soft(P(Wave::Square, 0, 0, 1, 0, 0.3f, 0.15f), 3000.0f));
    // Sits on the final C6: its six steps of 0.085 put the note at 0.51.
    s.Bell(0.5f, NoteHz("C7"), 0.45f, 0.12f);
    return s.Finish(0.72f);
}

Sound Boing() {
    Synth s(0.4f);
    s.Add(Wobble(P(Wave::Sine, 0, 0.4f, 420.0f, 520.0f, 0.6f, 0.12f), 16.0f, 0.12f));
    return s.Finish(0.7f);
}

Sound Break() {
    Synth s(0.5f);
    s.Add(Attack(N(0, 0.12f, Filter::HighPass, 1500.0f, 0.0f, 0.6f, 0.03f, 30), 0.001f, 0.02f));
    Scatter scatter(13);
    for (int i = 0; i < 7; ++i) {
        const float t = 0.02f + scatter.Next() * 0.3f;
        // Seven small bells between 2500 and 5500 Hz stand for falling shards; the start time is
        // drawn before the pitch, so the sequence stays fixed.
        s.Bell(t, 2500.0f + 3000.0f * scatter.Next(), 0.15f, 0.12f);
    }
    return s.Finish(0.7f);
}

Sound TrapDoor() {
    Synth s(0.55f);
    Partial creak =
        Wobble(Soft(P(Wave::Saw, 0, 0.3f, 150.0f, 110.0f, 0.35f), 900.0f), 0.0f, 0.0f, 30.0f, 0.6f);
    // The creak lasts 0.3 seconds and the thud starts right at its end, as the door hits its stop.
    creak.attack = 0.03f;
    s.Add(creak);
    AddThud(s, 0.3f, 110.0f, 0.6f);
    return s.Finish(0.7f);
}

// A dry crack running through a floor: a sharp snap and a few small splits after it.
Sound FloorCrack() {
    Synth s(0.35f);
    s.Add(Attack(N(0, 0.05f, Filter::HighPass, 2200.0f, 0.0f, 0.55f, 0.012f, 31), 0.0005f, 0.01f));
    s.Add(P(Wave::Sine, 0, 0.06f, 700.0f, 260.0f, 0.35f, 0.02f));
    Scatter scatter(17);
    for (int i = 0; i < 4; ++i) {
        // The splits fall between 0.05 and 0.27, after the main snap, and each is over before the
        // sound's 0.35 seconds.
        const float t = 0.05f + scatter.Next() * 0.22f;
        s.Add(Attack(N(t, 0.03f, Filter::HighPass, 1800.0f, 0.0f, 0.25f, 0.008f, 32 + i), 0.0005f, 0.008f));
    }
    return s.Finish(0.65f);
}

// The floor giving way: a crumble of pieces and a soft thump.
Sound FloorCollapse() {
    Synth s(0.6f);
    s.Add(Attack(N(0, 0.45f, Filter::LowPass, 1400.0f, 300.0f, 0.45f, 0.15f, 36), 0.005f, 0.08f));
    Scatter scatter(19);
    for (int i = 0; i < 6; ++i) {
        const float t = scatter.Next() * 0.35f;
        const float f = 300.0f + 500.0f * scatter.Next();
        // Each piece drops to 60 percent of its pitch, so it sounds as if it falls away.
        s.Add(P(Wave::Sine, t, 0.05f, f, f * 0.6f, 0.2f, 0.015f));
    }
    AddThud(s, 0.1f, 95.0f, 0.5f);
    return s.Finish(0.7f);
}

// A wooden crate bursting: splintering snaps over a hollow knock.
Sound WoodShatter() {
    Synth s(0.5f);
    AddThud(s, 0.0f, 160.0f, 0.55f);
    Scatter scatter(23);
    for (int i = 0; i < 8; ++i) {
        const float t = scatter.Next() * 0.25f;
        // Each splinter gets its own band between 900 and 2500 Hz and its own seed, so the snaps
        // do not repeat one another.
        s.Add(Attack(
            N(t, 0.04f, Filter::BandPass, 900.0f + 1600.0f * scatter.Next(), 0.0f, 0.3f, 0.012f, 40 + i),
            0.0005f, 0.01f));
    }
    return s.Finish(0.7f);
}

// ---- music and ambience (loops) ----

Sound MenuMusic() {
    // Four bars at 120 bpm: C, Am, F, G. Triangle lead, round bass, a soft shaker.
    const float eighth = 0.25f;
    // 32 eighths of 0.25 seconds make 8 seconds. Each voice must fill them exactly: the lead has
    // 32 steps with its rests, and the bass 16 notes of two eighths. An added or missing note
    // would put the voice out of step with the loop.
    Synth s(32 * eighth, true);
    const Partial lead = P(Wave::Triangle, 0, 0, 1, 0, 0.32f, 0.22f);
    s.Melody(
        "E5 G5 C6 G5 E5 G5 A5 G5  C6 - A5 E5 A5 C6 B5 A5  A5 F5 A5 C6 D6 C6 A5 F5  G5 B5 D6 B5 G5 - F5 D5",
        0.0f, eighth, lead, 0.85f);
    s.Melody("C3 G3 C3 G3 A2 E3 A2 E3 F2 C3 F2 C3 G2 D3 G2 B2", 0.0f, 2 * eighth,
             P(Wave::Sine, 0, 0, 1, 0, 0.45f, 0.3f), 0.9f);
    // The same bass line again, as a quiet triangle over the sine; change the two strings
    // together.
    s.Melody("C3 G3 C3 G3 A2 E3 A2 E3 F2 C3 F2 C3 G2 D3 G2 B2", 0.0f, 2 * eighth,
             P(Wave::Triangle, 0, 0, 1, 0, 0.12f, 0.2f), 0.9f, 2.0f);
    for (int i = 0; i < 32; ++i) {
        // Even eighths are louder, 0.09 against 0.05, which gives the shaker its beat.
        Partial shaker = N(static_cast<float>(i) * eighth, 0.06f, Filter::HighPass, 6000.0f, 0.0f,
                           (i % 2) ? 0.05f : 0.09f, 0.018f, 300u + static_cast<uint32_t>(i));
        shaker.attack = 0.003f;
        s.Add(shaker);
    }
    return s.Finish(0.6f);
}

Sound SplashMusic() {
    // Two quick bars for the bonus rounds.
    const float eighth = 0.2f;
    // 16 eighths of 0.2 seconds make 3.2 seconds; the lead's 16 notes and the bass's 8
    // double-length ones must both keep to that.
    Synth s(16 * eighth, true);
    s.Melody("C6 E6 G6 E6 C6 E6 G6 C7  A5 C6 F6 C6 B5 D6 G6 D6", 0.0f, eighth,
             Soft(P(Wave::Square, 0, 0, 1, 0, 0.22f, 0.12f), 3000.0f), 0.7f);
    s.Melody("C3 C3 G2 G2 F2 F2 G2 G2", 0.0f, 2 * eighth, P(Wave::Triangle, 0, 0, 1, 0, 0.45f, 0.2f), 0.8f);
    for (int i = 0; i < 16; ++i) {
        Partial hat = N(static_cast<float>(i) * eighth, 0.05f, Filter::HighPass, 7000.0f, 0.0f, 0.07f, 0.012f,
                        400u + static_cast<uint32_t>(i));
        hat.attack = 0.002f;
        s.Add(hat);
    }
    return s.Finish(0.6f);
}

Sound LevelMusic() {
    // Slow pad chords with a few bells: background for thinking.
    const float bar = 2.0f;
    Synth s(4 * bar, true);
    static constexpr std::string_view kChords[4][3] = {
        {"C4", "E4", "G4"}, {"A3", "C4", "E4"}, {"F3", "A3", "C4"}, {"G3", "B3", "D4"}};
    for (int c = 0; c < 4; ++c) {
        for (const std::string_view note : kChords[c]) {
            Partial pad =
                P(Wave::Triangle, static_cast<float>(c) * bar, bar + 0.05f, NoteHz(note), 0.0f, 0.18f);
            // Chords meet edge to edge: slow swells would leave a dip at every change and at the
            // loop point.
            pad.attack = 0.03f;
            pad.release = 0.05f;
            s.Add(pad);
        }
    }
    static constexpr std::string_view kBells[6] = {"E6", "G6", "C6", "A5", "C6", "D6"};
    // Bells come every 1.3 seconds, from 0.5 to 7.0. That does not divide the bar of 2 seconds, so
    // they fall on a different spot in each chord.
    for (int i = 0; i < 6; ++i) s.Bell(0.5f + 1.3f * static_cast<float>(i), NoteHz(kBells[i]), 1.0f, 0.1f);
    return s.Finish(0.5f);
}

Sound OutdoorAmbienceLoop() {
    const float len = 4.0f;
    Synth s(len, true);
    const float all = s.Length();
    s.Add(Wobble(N(0, all, Filter::LowPass, 500.0f, 0.0f, 0.5f, 0.0f, 31), 0.0f, 0.0f, 0.5f, 0.5f));
    // Start times in groups of two, one and three, with 0.12 between chirps of a group and long
    // gaps between groups, so the birds do not sound regular.
    static constexpr float kChirps[6] = {0.4f, 0.52f, 1.7f, 2.9f, 3.02f, 3.14f};
    for (int i = 0; i < 6; ++i) {
        Partial chirp = P(Wave::Sine, kChirps[i], 0.07f, 2800.0f, 3700.0f, 0.25f, 0.03f);
        chirp.attack = 0.005f;
        s.Add(chirp);
    }
    return s.Finish(0.45f);
}

// Quoted names first, by the place the game plays them; then generic items for authored level
// content (level loops, moving objects, impact triggers, win animations).
constexpr SoundRecipe kTable[] = {
    // Buttons and menus.
    {"UI_In", AudioCategory::kUi, false, 0.5f, BlipIn},
    {"UI_Out", AudioCategory::kUi, false, 0.5f, BlipOut},
    {"UI_Tick", AudioCategory::kUi, false, 0.4f, Tick},
    {"UI_Off", AudioCategory::kUi, false, 0.45f, BlipOff},
    {"UI_Other", AudioCategory::kUi, false, 0.45f, BlipOff},
    {"UI_TapToPlay", AudioCategory::kUi, false, 0.6f, TapToPlay},
    {"UI_Start", AudioCategory::kUi, false, 0.6f, StartChime},
    {"UI_Custom", AudioCategory::kUi, false, 0.5f, BlipCustom},
    {"UI_Purchase", AudioCategory::kUi, false, 0.6f, Purchase},
    {"UI_Purchase_Generic", AudioCategory::kUi, false, 0.6f, Purchase},
    {"UI_LevelStart", AudioCategory::kUi, false, 0.6f, LevelStart},
    {"Anim_Splash", AudioCategory::kUi, false, 0.65f, SplashAnim},
    // End of a run, rewards.
    {"UI_Goal_Get", AudioCategory::kUi, false, 0.7f, GoalJingle},
    {"UI_Goal_Fail", AudioCategory::kUi, false, 0.6f, GoalFail},
    {"UI_EOR_Cheering", AudioCategory::kUi, false, 0.5f, Cheering},
    {"UI_EOR_Stars_Seq_01", AudioCategory::kUi, false, 0.65f, Star1},
    {"UI_EOR_Stars_Seq_02", AudioCategory::kUi, false, 0.65f, Star2},
    {"UI_EOR_Stars_Seq_03", AudioCategory::kUi, false, 0.65f, Star3},
    {"UI_Coin_CountUp", AudioCategory::kUi, false, 0.45f, CoinCountUp},
    {"UI_Jackpot_StarMeterAnim", AudioCategory::kUi, false, 0.55f, StarMeter},
    {"UI_Jackpot_Available", AudioCategory::kUi, false, 0.65f, JackpotAvailable},
    {"UI_Buy_Pencil", AudioCategory::kUi, false, 0.65f, BuyPencil},
    {"UI_Equip_Pencil", AudioCategory::kUi, false, 0.55f, EquipPencil},
    {"UI_Buy_CoinBoost", AudioCategory::kUi, false, 0.65f, BuyCoinBoost},
    // Drawing and erasing.
    {"Line_Draw_Start", AudioCategory::kSfx, false, 0.4f, PencilTouch},
    {"Line_Draw_Lp", AudioCategory::kLoopedSfx, true, 0.35f, PencilScratchLoop},
    {"Line_Draw_End", AudioCategory::kSfx, false, 0.6f, LinePop},
    {"Line_Erase_Start", AudioCategory::kSfx, false, 0.4f, EraseStart},
    {"Line_Erase_Lp", AudioCategory::kLoopedSfx, true, 0.35f, EraseLoop},
    {"Line_Erase_End", AudioCategory::kSfx, false, 0.45f, ErasePuff},
    // The character.
    {"Player_Move_Start", AudioCategory::kSfx, false, 0.5f, MoveStart},
    {"Player_Footstep", AudioCategory::kSfx, false, 0.3f, Footstep},
    {"Player_Goal_Get", AudioCategory::kSfx, false, 0.6f, PlayerGoal},
    {"Player_Death", AudioCategory::kSfx, false, 0.7f, Bonk},
    {"DeathAnim_SwordFall", AudioCategory::kSfx, false, 0.65f, SwordFall},
    {"DeathAnim_Squash", AudioCategory::kSfx, false, 0.65f, Squash},
    {"DeathAnim_Grab", AudioCategory::kSfx, false, 0.65f, Grab},
    // Hazards and level objects.
    {"Obstacle_Firework_Shoot", AudioCategory::kSfx, false, 0.55f, FireworkShoot},
    {"Obstacle_Firework_Explode", AudioCategory::kSfx, false, 0.6f, FireworkExplode},
    {"Obstacle_Bee_Moving_Lp", AudioCategory::kLoopedSfx, true, 0.3f, BeeLoop},
    {"Space_Whoosh_Lp", AudioCategory::kLoopedSfx, true, 0.4f, SpaceWhooshLoop},
    {"Train_SpringButton", AudioCategory::kSfx, false, 0.6f, Spring},
    {"Train_ButtonPress", AudioCategory::kSfx, false, 0.6f, ButtonPress},
    {"SFX_Obstacle_Keg_Erupt", AudioCategory::kSfx, false, 0.55f, KegErupt},
    // Music.
    {"Music_Menu_Lp", AudioCategory::kMusic, true, 0.45f, MenuMusic},
    {"Music_Splash_Lp", AudioCategory::kMusic, true, 0.45f, SplashMusic},
    // Generic items for authored content.
    {"Music_Level_Lp", AudioCategory::kMusic, true, 0.4f, LevelMusic},
    {"Ambience_Outdoor_Lp", AudioCategory::kLoopedSfx, true, 0.35f, OutdoorAmbienceLoop},
    {"Obstacle_Platform_Moving_Lp", AudioCategory::kLoopedSfx, true, 0.3f, PlatformHumLoop},
    {"Obstacle_Platform_Bump", AudioCategory::kSfx, false, 0.6f, Thud},
    {"SFX_Impact_Thud", AudioCategory::kSfx, false, 0.6f, Thud},
    {"SFX_Boulder_Roll_Lp", AudioCategory::kBoulder, true, 0.45f, BoulderRollLoop},
    {"SFX_Boulder_Impact", AudioCategory::kBoulder, false, 0.65f, HeavyThud},
    {"SFX_Bumper_Boing", AudioCategory::kSfx, false, 0.55f, Boing},
    {"SFX_Break", AudioCategory::kSfx, false, 0.55f, Break},
    {"SFX_TrapDoor_Open", AudioCategory::kSfx, false, 0.55f, TrapDoor},
    {"SFX_Floor_Crack", AudioCategory::kSfx, false, 0.55f, FloorCrack},
    {"SFX_Floor_Collapse", AudioCategory::kSfx, false, 0.6f, FloorCollapse},
    {"SFX_Wood_Shatter", AudioCategory::kSfx, false, 0.6f, WoodShatter},
    {"Player_Win_Jingle", AudioCategory::kSfx, false, 0.6f, WinJingle},
};

}  // namespace

// The span points at the constant table itself, so it stays valid for the life of the program.
std::span<const SoundRecipe> GameSoundTable() {
    return kTable;
}

// Renders all the recipes at once, so the cost of the synthesis falls on this call and not on the
// first play of a sound.
SoundBank BuildGameSoundBank() {
    SoundBank bank;
    // Keyed by recipe function, so names that use the same one share a single Sound: UI_Off and
    // UI_Other both point at the result of BlipOff. Volume, category and loop flag still belong to
    // each name.
    std::map<Sound (*)(), std::shared_ptr<const Sound>> rendered;
    for (const SoundRecipe& recipe : kTable) {
        // Looking up a new key inserts a null pointer, which is the sign below that the recipe has
        // not run yet. The reference lets the result be stored without a second lookup.
        auto& sound = rendered[recipe.make];
        if (!sound) sound = std::make_shared<const Sound>(recipe.make());
        bank.Add(AudioItem{std::string(recipe.name), std::string(recipe.category), recipe.loop, recipe.volume,
                           sound});
    }
    return bank;
}

}  // namespace Larkmoor
