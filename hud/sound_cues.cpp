/*
 * Turns game events, interface taps and the player's motion into sounds on the shared mixer.
 * on_event plays one-off sounds, while step compares the player and the money with the previous
 * call to find what has just begun, then drives footsteps, swim strokes, animal calls and the
 * three ambient loops. Sounds with a place in the world go through _play_at, which fades and pans
 * them for the listener. The master volume lives in the mixer: the constructor sets it from the
 * save file and set_volume changes both.
 */
#include "hud/sound_cues.h"

#include <algorithm>
#include <cmath>

#include "creatures/animal.h"
#include "engine/audio/mixer.h"
#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "hud/saved_state.h"
#include "player/player.h"
#include "world/world.h"

namespace jz {

namespace {

constexpr float NEAR_M = 4.0f;
constexpr float FAR_M = 60.0f;
constexpr double CALL_EVERY_S = 7.0;
constexpr float CALL_RANGE_M = 40.0f;
constexpr float BUILT_FLOOR_M = 0.15f;  // a floor this far above the terrain is a house's
const char* AMBIENCE[3] = {"amb_wind", "amb_birds", "amb_surf"};

int play(const std::string& name, float gain = 1.0f, float pan = 0.0f, bool loop = false) {
  return eng::mixer().play(eng::sound_asset(name), gain, pan, loop);
}

// -1 left of the camera, 1 right of it.
float pan_of(glm::vec3 pos, const Player& listener) {
  const glm::vec3 d = pos - listener.global_position();
  const float len = std::hypot(d.x, d.z);
  // Almost on top of the listener the direction means little and the division below could be by
  // zero, so the sound is centred.
  if (len < 0.5f) return 0.0f;
  const float yaw = listener.cam_yaw;
  // Projects the offset on the camera's right-hand direction. At yaw 0 a source along +x gives 1,
  // one along -x gives -1, and one straight ahead or behind gives 0.
  return std::clamp((d.x * std::cos(yaw) - d.z * std::sin(yaw)) / len, -1.0f, 1.0f);
}

}  // namespace

float distance_gain(float d) {
  if (d <= NEAR_M) return 1.0f;
  if (d >= FAR_M) return 0.0f;
  // The linear fade brings the 1/d falloff to exactly zero at FAR_M, so there is no jump at either
  // limit. At 32 m the fade is 0.5 and 4/32 is 0.125, which gives 0.0625.
  const float fade = 1.0f - (d - NEAR_M) / (FAR_M - NEAR_M);
  return NEAR_M / d * fade;
}

std::string step_sound(int biome, bool on_built_floor) {
  if (on_built_floor) return "step_wood";
  switch (biome) {
    case B_DESERT:
      return "step_sand";
    case B_SNOW:
      return "step_snow";
    // Forest, plains and any other code share the grass sound.
    default:
      return "step_grass";
  }
}

void SoundCues::_play_at(const std::string& name, glm::vec3 pos, const Player* listener, float gain) {
  if (!listener) {
    play(name, gain);
    return;
  }
  const float g = gain * distance_gain(glm::distance(pos, listener->global_position()));
  // Out of range no voice is started at all. With no listener, the branch above plays the sound
  // centred and without distance fading.
  if (g > 0.0f) play(name, g, pan_of(pos, *listener));
}

void SoundCues::on_event(const GameEvent& e, const Player* listener) {
  // Each event type is matched at compile time. A type without a branch is simply silent and gives
  // no compile error, so a new event needs its own branch to be heard.
  std::visit(
      [&](const auto& ev) {
        using E = std::decay_t<decltype(ev)>;
        if constexpr (std::is_same_v<E, HitLanded>) {
          eng::log("SOUND chop at=", eng::mixer().frames_mixed());
          play("chop");
        } else if constexpr (std::is_same_v<E, Felled>) {
          _play_at("fell", ev.pos, listener);
        } else if constexpr (std::is_same_v<E, RockBroken>) {
          _play_at("rock_break", ev.pos, listener);
        } else if constexpr (std::is_same_v<E, Collected>) {
          play("collect", 0.7f);
        } else if constexpr (std::is_same_v<E, Hurt>) {
          play("hurt");
        } else if constexpr (std::is_same_v<E, AnimalKilled>) {
          play("call_" + ev.kind, 0.9f);
        } else if constexpr (std::is_same_v<E, Bought>) {
          play("coins");
        }
      },
      e);
}

void SoundCues::ui(const std::string& name) { play(name, 0.6f); }

SoundCues::SoundCues() {
  eng::ConfigFile cfg;
  float v = 1.0f;
  if (read_save(cfg)) {
    const eng::ConfigValue saved = cfg.get_value("settings", "volume", 1.0);
    // The value may come back as a floating-point or a whole number, so both are accepted; another
    // type keeps the default of 1.
    if (const double* d = std::get_if<double>(&saved))
      v = float(*d);
    else if (const int64_t* i = std::get_if<int64_t>(&saved))
      v = float(*i);
    else
      eng::log("SOUND bad saved volume, using 1");
  }
  // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
  if (!(v >= 0.0f && v <= 1.0f)) {
    eng::log("SOUND saved volume ", v, " out of range, using 1");
    v = 1.0f;
  }
  eng::mixer().volume = v;
}

SoundCues::~SoundCues() {
  // The ambient voices loop and would play on in the mixer after this object is gone.
  for (int v : amb_voices_) eng::mixer().stop(v);
}

float SoundCues::volume() const { return eng::mixer().volume; }

void SoundCues::set_volume(float v) {
  // Non-finite input is replaced first, because std::clamp would let NaN through.
  v = std::clamp(std::isfinite(v) ? v : 1.0f, 0.0f, 1.0f);
  eng::mixer().volume = v;
  write_save([v](eng::ConfigFile& cfg) { cfg.set_value("settings", "volume", double(v)); });
}

void SoundCues::step(double dt, const Player& p, const World& w, int money) {
  // A negative last_money_ means there is no earlier value, so the opening balance is not heard as
  // a sale.
  if (last_money_ >= 0 && money > last_money_) play("coins");  // a sale
  last_money_ = money;
  // Plays on the change from not attacking to attacking, so a swing lasting many steps sounds
  // once.
  if (p.attacking && !was_attacking_) play("swing", 0.7f);
  was_attacking_ = p.attacking;

  const glm::vec3 pos = p.global_position();
  const float speed = std::hypot(p.vel.x, p.vel.z);
  if (p.swimming) {
    // The phase counts in strokes and grows faster with speed: at 2 m/s it gains 1.1 per second.
    swim_phase_ += dt * (0.8 + speed * 0.15);
    if (swim_phase_ >= 1.0) {
      swim_phase_ = 0.0;
      play("swim", 0.6f);
    }
  } else if (p.is_on_floor() && speed > 0.5f) {
    // The rate is held between 1.6 and 4 steps per second: speed 1 gives 1.6, speed 4 gives 2.5
    // and speed 8 gives 4.
    step_phase_ += dt * std::clamp(speed / 1.6, 1.6, 4.0);  // steps per second grow with the speed
    if (step_phase_ >= 1.0) {
      step_phase_ = 0.0;
      const bool built = pos.y > w.height_at(pos.x, pos.z) + BUILT_FLOOR_M;
      play(step_sound(w.biome_at(pos.x, pos.z), built), 0.45f);
    }
  } else {
    // At the slowest rate the remaining 0.2 takes 0.125 s. Being in the air also lands here, so a
    // step follows soon after touching down.
    step_phase_ = 0.8;  // the first step comes soon after setting off
  }
  _animal_call(p, w, dt);
  _ambience(p, w);
}

void SoundCues::_animal_call(const Player& p, const World& w, double dt) {
  call_timer_ -= dt;
  // The timer keeps running down while background is off, so a call can come at once when it is
  // turned on again.
  if (call_timer_ > 0.0 || !background) return;
  call_timer_ = CALL_EVERY_S;
  const Animal* nearest = nullptr;
  float best = CALL_RANGE_M;
  for (const eng::Handle<Animal>& h : w.population.animals) {
    const Animal* a = h.get();
    // A handle can yield null, so each one is checked before use.
    if (!a) continue;
    const float d = glm::distance(a->global_position(), p.global_position());
    if (d < best) {
      best = d;
      nearest = a;
    }
  }
  if (nearest) _play_at("call_" + nearest->kind, nearest->global_position(), &p, 0.8f);
}

void SoundCues::_ambience(const Player& p, const World& w) {
  const glm::vec3 pos = p.global_position();
  const int biome = w.biome_at(pos.x, pos.z);
  const float height = float(w.height_at(pos.x, pos.z));
  // Target gains in the order of AMBIENCE: wind, birds, surf. Birds are heard only in the forest,
  // and surf fades with terrain height, from 0.6 at 0 m to 0.3 at 4 m and nothing from 8 m up.
  std::array<float, 3> gain = {biome == B_FOREST ? 0.12f : (biome == B_SNOW ? 0.55f : 0.35f),
                               biome == B_FOREST ? 0.5f : 0.0f,
                               std::clamp(1.0f - height / 8.0f, 0.0f, 1.0f) * 0.6f};
  for (int i = 0; i < 3; ++i) {
    const float g = background ? gain[i] : 0.0f;
    // A loop is started only when it is wanted and not already running. One that is running at
    // zero gain is kept silent instead of stopped, so it comes back without restarting.
    if (!eng::mixer().is_playing(amb_voices_[i]))
      amb_voices_[i] = g > 0.0f ? play(AMBIENCE[i], g, 0.0f, true) : 0;
    eng::mixer().set_gain(amb_voices_[i], g);
  }
}

}  // namespace jz
