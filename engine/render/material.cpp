/*
 * Keeps the parameter values of one material in slots that follow the shader's uniform order.
 * Setting a value converts it to the declared type, and a change to a variant uniform may swap the
 * active shader for another variant of the base. Slots never set stay empty and read as the
 * shader's default.
 */
#include "engine/render/material.h"

#include <set>

#include "engine/core/log.h"

namespace eng {

Material::~Material() = default;

ShaderMaterial::ShaderMaterial(std::shared_ptr<Shader> shader) : base_(std::move(shader)) {
  if (!base_) base_ = Shader::from_source("empty", "");
  shader_ = base_;
  // The modes are copied once; a later variant switch leaves these fields as they are.
  const ShaderModes& m = shader_->modes();
  cull = m.cull;
  transparency = m.transparency;
  depth_write = m.depth_write;
  depth_test = m.depth_test;
  receive_shadows = m.receive_shadows;
  cast_shadows = m.cast_shadows;
  fog_enabled = m.fog;
  values_.resize(shader_->uniforms().size());
}

namespace {

// The set lasts as long as the program, so a bad parameter set every frame logs a single line.
void report_once(const std::string& shader, const std::string& name, const char* what) {
  static std::set<std::string> seen;
  if (seen.insert(shader + "/" + name + "/" + what).second)
    log("SHADER param ", shader, " ", name, " ", what);
}

// The value as the declared type, or nullopt when the kinds do not fit.
std::optional<ParamValue> coerce(Shader::UniformType t, const ParamValue& v) {
  using T = Shader::UniformType;
  auto scalar = [&]() -> std::optional<float> {
    if (auto f = std::get_if<float>(&v)) return *f;
    if (auto i = std::get_if<int>(&v)) return static_cast<float>(*i);
    if (auto b = std::get_if<bool>(&v)) return *b ? 1.0f : 0.0f;
    return std::nullopt;
  };
  switch (t) {
    case T::Float:
      if (auto s = scalar()) return ParamValue(*s);
      break;
    case T::Int:
      // The cast cuts toward zero: 2.9 becomes 2 and -2.9 becomes -2.
      if (auto s = scalar()) return ParamValue(static_cast<int>(*s));
      break;
    case T::Bool:
      if (auto s = scalar()) return ParamValue(*s != 0.0f);
      break;
    case T::Vec2:
      if (auto x = std::get_if<glm::vec2>(&v)) return ParamValue(*x);
      break;
    case T::Vec3:
      if (auto x = std::get_if<glm::vec3>(&v)) return ParamValue(*x);
      if (auto x = std::get_if<glm::vec4>(&v)) return ParamValue(glm::vec3(*x));
      break;
    case T::Vec4:
      if (auto x = std::get_if<glm::vec4>(&v)) return ParamValue(*x);
      // A vec3 is widened with a fourth component of 1; the opposite case above drops the fourth.
      if (auto x = std::get_if<glm::vec3>(&v)) return ParamValue(glm::vec4(*x, 1.0f));
      break;
    case T::Mat4:
      if (auto x = std::get_if<glm::mat4>(&v)) return ParamValue(*x);
      break;
    case T::Sampler2D:
      // Only the kind is checked, so a null texture pointer is accepted too.
      if (std::holds_alternative<std::shared_ptr<Texture>>(v)) return v;
      break;
  }
  return std::nullopt;
}

}  // namespace

void ShaderMaterial::set_param(const std::string& name, ParamValue v) {
  int i = shader_->uniform_index(name);
  if (i < 0) {
    report_once(shader_->name(), name, "undeclared");
    return;
  }
  std::optional<ParamValue> c = coerce(shader_->uniforms()[i].type, v);
  if (!c) {
    report_once(shader_->name(), name, "wrong_type");
    return;
  }
  values_[i] = std::move(*c);
  if (shader_->uniforms()[i].variant) {
    // Needs the new value already stored. The lookup starts from the base shader, so the result
    // does not depend on the variant now active. The slots are kept, so an index must mean the
    // same uniform in base and variant.
    std::shared_ptr<Shader> v = base_->variant_for(values_);
    shader_ = v ? v : base_;
  }
}

ParamValue ShaderMaterial::get_param(const std::string& name) const {
  int i = shader_->uniform_index(name);
  // An unknown name reads as 0.0f and, unlike in set_param, is not logged.
  if (i < 0) return 0.0f;
  return values_[i] ? *values_[i] : shader_->uniforms()[i].default_value;
}

}  // namespace eng
