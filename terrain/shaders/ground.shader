// The ground shader: shared by terrain, rocks, trunks, logs, drops and houses. It fades every
// surface into the fog colour by view depth itself and carries the ground's texturing.
// Texture reads take a bias only, never an explicit level (software rasterisers slow down
// a hundredfold on explicit-level reads). The switches are `variant` constants: a software
// rasteriser runs both sides of every branch on a uniform, so each material gets a program
// with its own switches folded in.
render_mode cull_disabled;

uniform sampler2D tex : source_color;
uniform sampler2D nrm : hint_normal;
uniform sampler2D rgh;
uniform vec4 tint : source_color = vec4(1.0, 1.0, 1.0, 1.0);
uniform float rough = 0.95;
uniform float use_tex : variant = 1.0;
uniform float tex_single : variant = 0.0;
uniform float hemi : variant = 0.0;
uniform float use_nrm : variant = 0.0;
uniform float use_rgh : variant = 0.0;  // 0: no roughness map, the roughness stays rough
uniform float nrm_depth = 0.9;
uniform float uv_scale = 1.0;
uniform float uv_world : variant = 0.0;
uniform float uv_rot : variant = 0.0;
uniform float side_tex : variant = 1.0;  // 0: no face of the mesh is steep enough for side-on reads
uniform vec3 fog_col : source_color = vec3(0.72, 0.82, 0.91);
uniform float fog_begin = 40.0;
uniform float fog_end = 560.0;
uniform float fog_reach = 1.0;  // stretches both depths for an eye high above the ground
uniform sampler2D bmask;
// The far field: its vertices carry the grass colour and land in alpha, and each fragment mixes
// in sand and snow from the biome mask, so a 128 m cell does not blend a green corner up a summit.
uniform float far_mask : variant = 0.0;
uniform float far_shade_base = 0.62;
uniform vec3 sand_alb = vec3(1.0);
uniform vec3 snow_alb = vec3(1.0);
uniform sampler2D tex_sand : source_color;
uniform sampler2D tex_snow : source_color;
uniform float biome_blend : variant = 0.0;
uniform vec2 bmask_origin = vec2(-1100.0, -1100.0);
uniform float bmask_size = 2200.0;
uniform vec3 avg_col : source_color = vec3(0.28, 0.38, 0.18);
uniform vec3 tex_mean = vec3(0.2);  // the albedo texture's mean, linear
uniform float detail_fade : variant = 0.0;
uniform float fade_lo = 30.0;
uniform float fade_hi = 95.0;
uniform float tex_bias_mult = 4.0;
uniform float far_bias = 0.0;
uniform float flat_norm : variant = 0.0;
uniform float no_vcol : variant = 0.0;
uniform float no_macro : variant = 0.0;
uniform float no_grain : variant = 0.0;
uniform float no_spec : variant = 0.0;
uniform float flat_alb : variant = 0.0;
uniform float dbg_fog : variant = 0.0;
uniform float dbg_gk : variant = 0.0;
uniform float dbg_fade : variant = 0.0;
uniform sampler2D noise_lat;
// The large-scale variation baked over the mask's square: the coarse octaves' sum in red, the
// fine ones' in green, each over its largest value.
uniform sampler2D macro_map;

varying vec3 v_wnormal;
varying vec2 v_mc;

const float CELL_M = 10.7;
const float TAU = 6.28318530718;
const float NOISE_TILE = 256.0;
// Depth bands over which the fine work fades into its mean and beyond which a GPU skips it:
// the second detail layer, the grain, the two finest macro octaves and the normal map. (A
// software rasteriser runs both sides of a branch on a per-pixel value too, so there every
// pixel of a draw pays for all of it.)
const vec2 DETAIL_FADE = vec2(35.0, 70.0);
const vec2 GRAIN_FADE = vec2(40.0, 80.0);
const vec2 FINE_MACRO_FADE = vec2(90.0, 180.0);
const vec2 NRM_FADE = vec2(40.0, 80.0);
const float GRAIN_MEAN = 0.325;
const float FINE_MACRO_MEAN = 0.155;
const vec2 MACRO_MAX = vec2(0.54, 0.31);  // coarse, fine

float hash2(vec2 q) { return fract(sin(127.1 * q.x + 311.7 * q.y) * 43758.5453); }

// Value noise: the lattice hashes are a texture tile, and one filtered read at the smoothed
// position inside the cell mixes the four corners with smoothstep weights.
float vnoise(vec2 p) {
  vec2 i = floor(p);
  vec2 t = p - i;
  vec2 u = t * t * (3.0 - 2.0 * t);
  return texture(noise_lat, (i + u + 0.5) / NOISE_TILE).r;
}

vec2 rot2(vec2 p, float a) {
  float c = cos(a);
  float s = sin(a);
  return vec2(p.x * c - p.y * s, p.x * s + p.y * c);
}

float fog_factor(float d) {
  float f0 = clamp((d / fog_reach - fog_begin) / max(1.0, fog_end - fog_begin), 0.0, 1.0);
  return f0 * f0 * (3.0 - 2.0 * f0);
}

void vertex() {
  vec4 wp = WORLD_MATRIX * vec4(VERTEX, 1.0);
  v_wnormal = mat3(WORLD_MATRIX) * NORMAL;
  v_mc = (wp.xz - bmask_origin) / bmask_size;
  // The object's up axis, turned by its placement when the renderer transforms the normal.
  if (flat_norm > 0.5) NORMAL = vec3(0.0, 1.0, 0.0);
}

void fragment() {
  float d = VIEW_DEPTH;
  vec2 p = WORLD_POS.xz;
  vec2 c = UV * uv_scale;
  if (uv_world > 0.5) c = p * uv_scale;
  vec3 base = tint.rgb * COLOR.rgb;
  float fdf = 0.0;
  float g = clamp(1.0 - abs(dot(NORMAL, VIEW)), 0.0, 1.0);
  float k = 1.0 - smoothstep(0.18, 0.52, g);
  if (no_vcol > 0.5) base = tint.rgb;
  if (far_mask > 0.5) {
    vec4 s = texture(bmask, v_mc);
    float shade = far_shade_base + (1.0 - far_shade_base) * normalize(v_wnormal).y;
    base = mix(base, shade * sand_alb, COLOR.a * smoothstep(0.30, 0.70, s.r));
    base = mix(base, shade * snow_alb, COLOR.a * smoothstep(0.30, 0.70, s.g));
  }

  if (use_tex > 0.5) {
    float b = g * tex_bias_mult + smoothstep(8.0, 70.0, d) * far_bias;
    // Steep world-mapped ground also reads its textures from the side, along the face's main
    // horizontal axis, so a cliff is not smeared down its slope.
    float side = 0.0;
    vec2 cs = c;
    if (uv_world > 0.5 && uv_rot < 0.5 && side_tex > 0.5) {
      vec3 wnrm = normalize(v_wnormal);
      side = 1.0 - smoothstep(0.55, 0.8, abs(wnrm.y));
      cs = (abs(wnrm.x) > abs(wnrm.z) ? WORLD_POS.zy : WORLD_POS.xy) * uv_scale;
    }
    if (uv_rot > 0.5) {
      vec2 cell = floor(p / CELL_M);
      float angle = hash2(cell) * TAU * smoothstep(10.0, 28.0, d);
      vec2 l = fract(p / CELL_M) - vec2(0.5);
      c = (rot2(l, angle) + vec2(0.5)) * uv_scale;
    }
    vec3 a1 = texture(tex, c, b).rgb;
    if (side > 0.0) a1 = mix(a1, texture(tex, cs, b).rgb, side);
    // The second layer fades into the texture's mean and is not read past its band.
    float dk = 1.0 - smoothstep(DETAIL_FADE.x, DETAIL_FADE.y, d);
    vec3 a2 = tex_mean;
    if (dk > 0.0) {
      vec3 near2 = texture(tex, 2.9 * c + vec2(0.37, 0.61), b + 1.5).rgb;
      if (side > 0.0) near2 = mix(near2, texture(tex, 2.9 * cs + vec2(0.37, 0.61), b + 1.5).rgb, side);
      a2 = mix(a2, near2, dk);
    }
    float tw = 0.42 * (1.0 - smoothstep(0.05, 0.35, g));
    vec3 detail = mix(1.9 * a1 * a2, a2, tex_single);
    base = base * mix(a1, detail, tw);
    if (biome_blend > 0.5) {
      vec4 s = texture(bmask, v_mc);
      float ws = smoothstep(0.30, 0.70, s.r);
      float wn = smoothstep(0.30, 0.70, s.g);
      vec3 sand = texture(tex_sand, c).rgb;
      vec3 snow = texture(tex_snow, 1.7 * c + vec2(0.21, 0.53)).rgb;
      if (side > 0.0) {
        sand = mix(sand, texture(tex_sand, cs).rgb, side);
        snow = mix(snow, texture(tex_snow, 1.7 * cs + vec2(0.21, 0.53)).rgb, side);
      }
      base = mix(base, 1.15 * sand * tint.rgb, ws);
      base = mix(base, 0.80 * snow * tint.rgb, wn);
    }
    float lum = 0.299 * base.r + 0.587 * base.g + 0.114 * base.b;
    base = mix(base, vec3(1.02 * lum), 0.50 * smoothstep(0.22, 0.78, g));
    if (detail_fade > 0.5) {
      fdf = smoothstep(fade_lo, fade_hi, d);
      base = mix(base, avg_col * tint.rgb, fdf);
    }
    if (no_macro < 0.5) {
      // Four octaves of value noise (120, 47, 17 and 6.5 m), read from the map in one texel.
      vec2 mac = texture(macro_map, v_mc).rg * MACRO_MAX;
      float mk = 1.0 - smoothstep(FINE_MACRO_FADE.x, FINE_MACRO_FADE.y, d);
      base = base * (0.90 + 0.20 * (mac.x + mix(FINE_MACRO_MEAN, mac.y, mk)));
    }
    float gk = 1.0 - smoothstep(GRAIN_FADE.x, GRAIN_FADE.y, d);
    if (no_grain < 0.5 && gk > 0.0) {
      float grain = 0.35 * vnoise(rot2(p / 3.7, 4.40)) + 0.30 * vnoise(rot2(p / 1.31 + vec2(9.0, 4.0), 5.70));
      base = base * (0.945 + 0.11 * mix(GRAIN_MEAN, grain, gk));
    } else if (no_grain < 0.5) {
      base = base * (0.945 + 0.11 * GRAIN_MEAN);
    }
  }

  float roughness = rough;
  float specular = 0.5;
  if (use_nrm > 0.5) {
    // Past its band the normal map is flat and the roughness map unread.
    float nk = 1.0 - smoothstep(NRM_FADE.x, NRM_FADE.y, d);
    if (nk > 0.0) {
      NORMAL_MAP = texture(nrm, c).rgb;
      NORMAL_MAP_DEPTH = nrm_depth * (1.0 - fdf) * k * nk;
      if (use_rgh > 0.5) roughness = mix(rough, texture(rgh, c).r * rough, k * nk);
    }
    specular = mix(0.0, 0.12, k);
  }

  float f = fog_factor(d);
  ALBEDO = mix(base, fog_col, f);
  if (hemi > 0.0) {
    float hy = normalize(v_wnormal).y;
    float hk = 1.0 - abs(hy);
    vec3 hc = mix(vec3(0.26, 0.24, 0.19), 1.10 * fog_col, clamp(0.5 * hy + 0.5, 0.0, 1.0));
    EMISSION = base * hc * hemi * hk * (1.0 - f);
  }
  roughness = mix(roughness, 1.0, f);
  specular = mix(specular, 0.0, f);

  if (flat_alb > 0.5) ALBEDO = vec3(0.30, 0.42, 0.20);
  if (dbg_fog > 0.5) {
    EMISSION = vec3(clamp(d / 200.0, 0.0, 1.0));
    ALBEDO = vec3(0.0);
  }
  if (dbg_gk > 0.5) {
    EMISSION = vec3(k);
    ALBEDO = vec3(0.0);
  }
  if (dbg_fade > 0.5) {
    EMISSION = vec3(fdf);
    ALBEDO = vec3(0.0);
  }
  if (no_spec > 0.5) {
    roughness = 1.0;
    specular = 0.0;
  }
  ROUGHNESS = roughness;
  SPECULAR = specular;
}
