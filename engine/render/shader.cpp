// Surface shader sources: parsing of render modes, uniforms with defaults, varyings,
// helpers and the vertex()/fragment() bodies. Programs are generated in shader_program.cpp.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/material.h"
#include "engine/render/shader_program.h"

namespace eng {

namespace {

std::string strip_comments(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') ++i;
      out += '\n';
    } else if (s.compare(i, 2, "/*") == 0) {
      size_t end = s.find("*/", i + 2);
      // Leaves i on the closing '/', which the loop's ++i then steps over. An unterminated block
      // comment swallows the rest of the source.
      i = end == std::string::npos ? s.size() : end + 1;
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Splits only at separators outside parentheses, so "vec2(1, 2), 3" gives two parts, "vec2(1, 2)"
// and "3". Parts are trimmed. An empty part in the middle is kept, but an empty last one is
// dropped, which lets a trailing comma pass.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  int depth = 0;
  for (char c : s) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == sep && depth == 0) {
      parts.push_back(trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!trim(cur).empty()) parts.push_back(trim(cur));
  return parts;
}

bool parse_type(const std::string& t, Shader::UniformType& out) {
  using T = Shader::UniformType;
  static const std::pair<const char*, T> table[] = {
      {"float", T::Float}, {"int", T::Int},   {"bool", T::Bool}, {"vec2", T::Vec2},
      {"vec3", T::Vec3},   {"vec4", T::Vec4}, {"mat4", T::Mat4}, {"sampler2D", T::Sampler2D}};
  for (auto& [name, type] : table)
    if (t == name) {
      out = type;
      return true;
    }
  return false;
}

// Number of floats a full default literal must supply. Sampler2D also lands on 1, but
// parse_default turns samplers away before asking.
int component_count(Shader::UniformType t) {
  using T = Shader::UniformType;
  switch (t) {
    case T::Vec2:
      return 2;
    case T::Vec3:
      return 3;
    case T::Vec4:
      return 4;
    case T::Mat4:
      return 16;
    default:
      return 1;
  }
}

// The value a uniform has when its declaration gives no usable default. A mat4 starts as identity
// rather than all zeros, and a sampler as a null texture pointer.
ParamValue zero_of(Shader::UniformType t) {
  using T = Shader::UniformType;
  switch (t) {
    case T::Float:
      return 0.0f;
    case T::Int:
      return 0;
    case T::Bool:
      return false;
    case T::Vec2:
      return glm::vec2(0.0f);
    case T::Vec3:
      return glm::vec3(0.0f);
    case T::Vec4:
      return glm::vec4(0.0f);
    case T::Mat4:
      return glm::mat4(1.0f);
    case T::Sampler2D:
      return std::shared_ptr<Texture>();
  }
  return 0.0f;
}

// Numbers of a literal default: "0.5", "-2", "vec3(0.72, 0.82, 0.91)", "vec4(1.0)", "true".
bool parse_numbers(const std::string& expr, std::vector<float>& nums) {
  std::string e = trim(expr);
  if (e == "true" || e == "false") {
    nums.push_back(e == "true" ? 1.0f : 0.0f);
    return true;
  }
  size_t open = e.find('(');
  if (open != std::string::npos) {
    if (e.back() != ')') return false;
    // Keeps what lies between the first '(' and the final ')'. The constructor name in front is
    // not compared with the uniform's type; only the count of numbers is checked, in
    // parse_default.
    e = e.substr(open + 1, e.size() - open - 2);
  }
  for (const std::string& part : split(e, ',')) {
    const char* begin = part.c_str();
    char* end = nullptr;
    float v = std::strtof(begin, &end);
    // No progress means the part is not a number, for example a constant's name. Below, literal
    // suffixes are skipped and anything left over fails the parse, so "2.0 * 3.0" is rejected at
    // the '*' instead of being read as 2.
    if (end == begin) return false;
    while (*end == 'f' || *end == 'F' || *end == 'u' || std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (*end != '\0') return false;
    nums.push_back(v);
  }
  // An empty list, as from "vec3()", counts as failure, so parse_default can rely on n[0].
  return !nums.empty();
}

// Writes out only on success, so the caller's zero_of value survives a default that can't be read.
bool parse_default(const std::string& expr, Shader::UniformType t, ParamValue& out) {
  using T = Shader::UniformType;
  std::vector<float> n;
  if (t == T::Sampler2D || !parse_numbers(expr, n)) return false;
  int want = component_count(t);
  if (static_cast<int>(n.size()) != want && n.size() != 1) return false;
  // A single number fills all components: vec3(0.5) reads as (0.5, 0.5, 0.5). The count check
  // above keeps n[i] in range otherwise.
  auto at = [&](int i) { return n.size() == 1 ? n[0] : n[i]; };
  switch (t) {
    case T::Float:
      out = at(0);
      break;
    case T::Int:
      out = static_cast<int>(at(0));
      break;
    case T::Bool:
      out = at(0) != 0.0f;
      break;
    case T::Vec2:
      out = glm::vec2(at(0), at(1));
      break;
    case T::Vec3:
      out = glm::vec3(at(0), at(1), at(2));
      break;
    case T::Vec4:
      out = glm::vec4(at(0), at(1), at(2), at(3));
      break;
    case T::Mat4: {
      // One number goes on the diagonal, as in GLSL's mat4(x). Sixteen fill the matrix column by
      // column, so n[4] becomes m[1][0], the top of the second column.
      glm::mat4 m(n.size() == 1 ? n[0] : 1.0f);
      if (n.size() == 16)
        for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = n[i];
      out = m;
      break;
    }
    default:
      return false;
  }
  return true;
}

// Matches a whole identifier at the start, so "uniform" does not match "uniform_scale" and a
// helper with such a name is not taken for a declaration.
bool starts_with_word(const std::string& s, const char* word) {
  size_t n = std::strlen(word);
  return s.compare(0, n, word) == 0 &&
         (s.size() == n || !(std::isalnum(static_cast<unsigned char>(s[n])) || s[n] == '_'));
}

}  // namespace

Shader::Shader() : programs_(std::make_unique<ShaderProgramSet>()) {}
// Defaulted here, where ShaderProgramSet is a complete type, because destroying programs_ needs
// its definition.
Shader::~Shader() = default;

// Position of the uniform in uniforms_, or -1 for an unknown name. Test for -1 before indexing.
int Shader::uniform_index(const std::string& name) const {
  auto it = uniform_lookup_.find(name);
  return it == uniform_lookup_.end() ? -1 : it->second;
}

void Shader::mark_failed() { ok_ = false; }

// Always returns an object, even for bad source; failure shows in ok_. Programs are compiled only
// when the parse succeeded and GL is available, so sources can also be parsed without a context.
std::shared_ptr<Shader> Shader::from_source(std::string name, std::string source) {
  auto shader = std::shared_ptr<Shader>(new Shader());
  shader->name_ = std::move(name);
  if (!shader->parse(source)) shader->ok_ = false;
  if (shader->ok_ && gl_available()) compile_programs(*shader);
  return shader;
}

std::shared_ptr<Shader> Shader::from_file(const std::string& path) {
  std::ifstream in(asset_path(path), std::ios::binary);
  if (!in) {
    log("SHADER missing ", path);
    auto shader = std::shared_ptr<Shader>(new Shader());
    shader->name_ = path;
    shader->ok_ = false;
    return shader;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return from_source(path, ss.str());
}

// Cuts the stripped source into statements and sorts each by its first word into modes_,
// uniforms_, or the varyings, globals and stage bodies of parsed_. Whatever is not recognised goes
// to the globals in source order, so helpers stay after the declarations they use.
bool Shader::parse(const std::string& raw) {
  std::string src = strip_comments(raw);
  size_t i = 0;
  bool good = true;
  while (i < src.size()) {
    while (i < src.size() && std::isspace(static_cast<unsigned char>(src[i]))) ++i;
    if (i >= src.size()) break;
    if (src[i] == '#') {  // preprocessor line, kept with the helpers
      size_t end = src.find('\n', i);
      if (end == std::string::npos) end = src.size();
      parsed_.globals += src.substr(i, end - i) + "\n";
      i = end;
      continue;
    }
    // A statement runs to ';' at depth 0, or to the '}' closing its first block.
    size_t j = i;
    int depth = 0;
    bool block = false;
    for (; j < src.size(); ++j) {
      char c = src[j];
      if (c == '{') {
        ++depth;
        block = true;
      } else if (c == '}') {
        // A block ends its statement without waiting for ';'. The ';' after a struct's '}'
        // therefore becomes a statement of its own and follows the struct into the globals.
        if (--depth == 0 && block) break;
      } else if (c == ';' && depth == 0) {
        break;
      }
    }
    if (j >= src.size()) {
      log("SHADER ", name_, " unterminated statement: ", trim(src.substr(i, 60)));
      return false;
    }
    std::string stmt = src.substr(i, j - i + 1);
    i = j + 1;
    // Ends with the ';' or '}' that closed the statement. The substr lengths below count on that
    // one last character.
    std::string head = trim(stmt);
    if (starts_with_word(head, "shader_type")) continue;
    if (starts_with_word(head, "render_mode")) {
      // 11 is the length of "render_mode"; the 12 also takes off the final ';'.
      std::string body = head.substr(11, head.size() - 12);
      for (const std::string& m : split(body, ',')) {
        if (m == "unshaded")
          modes_.unshaded = true;
        else if (m == "cull_back")
          modes_.cull = Material::Cull::Back;
        else if (m == "cull_front")
          modes_.cull = Material::Cull::Front;
        else if (m == "cull_disabled")
          modes_.cull = Material::Cull::Disabled;
        else if (m == "blend_mix") {
          // Blending turns depth writes off, and modes apply left to right. "blend_mix,
          // depth_draw_always" therefore ends with depth writes on, while the reverse order ends
          // with them off.
          modes_.transparency = Material::Transparency::Blend;
          modes_.depth_write = false;
        } else if (m == "blend_add") {
          modes_.transparency = Material::Transparency::Add;
          modes_.depth_write = false;
        } else if (m == "alpha_scissor")
          modes_.transparency = Material::Transparency::AlphaScissor;
        else if (m == "depth_draw_always" || m == "depth_draw_alpha_prepass")
          modes_.depth_write = true;
        else if (m == "depth_draw_never")
          modes_.depth_write = false;
        else if (m == "depth_draw_opaque")
          continue;
        else if (m == "depth_test_disabled")
          modes_.depth_test = false;
        else if (m == "shadows_disabled")
          modes_.receive_shadows = false;
        else if (m == "shadow_cast_off")
          modes_.cast_shadows = false;
        else if (m == "fog_disabled")
          modes_.fog = false;
        else
          log("SHADER ", name_, " render_mode ignored: ", m);
      }
      continue;
    }
    if (starts_with_word(head, "uniform")) {
      std::string decl = trim(head.substr(7, head.size() - 8));
      std::string def;
      // The default is cut off first, then the hints. "uniform vec4 tint : source_color =
      // vec4(1.0);" gives the default "vec4(1.0)", the hints "source_color" and the declaration
      // "vec4 tint".
      size_t eq = decl.find('=');
      if (eq != std::string::npos) {
        def = trim(decl.substr(eq + 1));
        decl = trim(decl.substr(0, eq));
      }
      std::string hints;
      size_t colon = decl.find(':');
      if (colon != std::string::npos) {
        hints = decl.substr(colon + 1);
        decl = trim(decl.substr(0, colon));
      }
      std::istringstream words(decl);
      std::vector<std::string> w;
      for (std::string x; words >> x;) w.push_back(x);
      if (w.size() == 3 && (w[0] == "highp" || w[0] == "mediump" || w[0] == "lowp")) w.erase(w.begin());
      Uniform u;
      if (w.size() != 2 || !parse_type(w[0], u.type)) {
        log("SHADER ", name_, " uniform not understood: ", head);
        // Parsing goes on after a bad uniform so that one load logs all of them; the shader still
        // fails at the end. An unterminated statement, by contrast, stops the parse at once.
        good = false;
        continue;
      }
      u.name = w[1];
      u.color = hints.find("source_color") != std::string::npos ||
                hints.find("hint_albedo") != std::string::npos ||
                hints.find("hint_color") != std::string::npos;
      u.normal_map = hints.find("hint_normal") != std::string::npos;
      u.variant = hints.find("variant") != std::string::npos;
      if (u.variant && u.type != UniformType::Float && u.type != UniformType::Int &&
          u.type != UniformType::Bool) {
        log("SHADER ", name_, " variant hint needs a float, int or bool: ", u.name);
        u.variant = false;
      }
      u.default_value = zero_of(u.type);
      if (!def.empty() && !parse_default(def, u.type, u.default_value))
        log("SHADER ", name_, " default not understood for ", u.name, ": ", def);
      // Must run before the push_back, while size() is still the index the new uniform will get.
      uniform_lookup_[u.name] = static_cast<int>(uniforms_.size());
      uniforms_.push_back(std::move(u));
      continue;
    }
    if (starts_with_word(head, "varying")) {
      // Drops the keyword and keeps the ';', so "varying vec3 p;" is stored as "vec3 p;".
      parsed_.varyings += trim(head.substr(7)) + "\n";
      continue;
    }
    static const std::regex stage_fn(R"(^void\s+(vertex|fragment|light)\s*\(\s*\)\s*\{)");
    std::smatch m;
    if (std::regex_search(head, m, stage_fn)) {
      // The match is anchored at the start, so its length is the offset just past '{'. The final
      // '}' is dropped too, leaving the bare body.
      std::string body = head.substr(m.length(0), head.size() - m.length(0) - 1);
      if (m[1] == "vertex")
        parsed_.vertex_body = body;
      else if (m[1] == "fragment")
        parsed_.fragment_body = body;
      else
        log("SHADER ", name_, " light() is not supported and is ignored");
      continue;
    }
    parsed_.globals += head + "\n";
  }
  // Colour samplers decode to linear on every read.
  std::string names;
  for (const Uniform& u : uniforms_)
    if (u.type == UniformType::Sampler2D && u.color) names += (names.empty() ? "" : "|") + u.name;
  // With no colour samplers the group in the pattern would be empty, so the rewrite is skipped.
  // The comma after the name makes the match exact: with a sampler "tint", texture(tint, uv) is
  // rewritten but texture(tint_map, uv) is not.
  if (!names.empty()) {
    std::regex read("\\btexture\\s*\\(\\s*(" + names + ")\\s*,");
    parsed_.globals = std::regex_replace(parsed_.globals, read, "eng_texture_srgb($1,");
    parsed_.vertex_body = std::regex_replace(parsed_.vertex_body, read, "eng_texture_srgb($1,");
    parsed_.fragment_body = std::regex_replace(parsed_.fragment_body, read, "eng_texture_srgb($1,");
  }
  static const std::regex normal_map_write(R"(\bNORMAL_MAP\b(?!_))");
  // Any mention in the fragment body counts. NORMAL_MAP_DEPTH does not, because '_' is a word
  // character and leaves no boundary after NORMAL_MAP.
  parsed_.writes_normal_map = std::regex_search(parsed_.fragment_body, normal_map_write);
  // fixed_ runs parallel to uniforms_, entry for entry, and starts as the defaults. variant_for
  // relies on the matching indices.
  for (const Uniform& u : uniforms_) fixed_.push_back(u.default_value);
  // A plain text search, so the word inside a helper that is never called also sets it. Alpha
  // scissor sets it without the word appearing.
  uses_discard_ = parsed_.fragment_body.find("discard") != std::string::npos ||
                  parsed_.globals.find("discard") != std::string::npos ||
                  modes_.transparency == Material::Transparency::AlphaScissor;
  return good;
}

// Finds or builds the copy of this shader with the given values fixed for its variant uniforms.
// Values for other uniforms are ignored, and unset ones keep the default.
std::shared_ptr<Shader> Shader::variant_for(const std::vector<std::optional<ParamValue>>& values) {
  std::vector<ParamValue> fixed = fixed_;
  for (size_t i = 0; i < uniforms_.size() && i < values.size(); ++i)
    if (uniforms_[i].variant && values[i]) fixed[i] = *values[i];
  const std::string key = variant_constants(uniforms_, fixed);
  // Null means the values produce the same constants as the defaults, so this shader itself serves
  // and no copy is made.
  if (key == variant_constants(uniforms_, fixed_)) return nullptr;
  // A reference into the map, so filling v below also caches it; later calls with the same key get
  // the same object.
  std::shared_ptr<Shader>& v = variants_[key];
  if (!v) {
    v = std::shared_ptr<Shader>(new Shader());
    v->name_ = name_;
    v->uniforms_ = uniforms_;
    v->uniform_lookup_ = uniform_lookup_;
    v->modes_ = modes_;
    // Copies the parsed pieces rather than parsing again. Nothing is compiled here; the new object
    // starts with its own empty program set from the constructor.
    v->parsed_ = parsed_;
    v->ok_ = ok_;
    v->uses_discard_ = uses_discard_;
    v->fixed_ = std::move(fixed);
  }
  return v;
}

}  // namespace eng
