// The sea: a waving plane that follows the player, with ripples fixed in the world and the
// ground shader's depth fog toward a lighter colour.
render_mode cull_disabled, blend_mix, depth_draw_always;

uniform vec4 water_color : source_color = vec4(0.07, 0.30, 0.46, 1.0);
uniform vec3 fog_col : source_color = vec3(0.78, 0.86, 0.94);
uniform float fog_reach = 1.0;

varying float v_depth;
varying vec3 v_wpos;

const vec3 DEEP = vec3(0.035, 0.16, 0.27);
const vec3 SHALLOW = vec3(0.10, 0.40, 0.50);

void vertex() {
  VERTEX.y += 0.22 * sin(0.045 * VERTEX.x + 1.1 * TIME) + 0.18 * cos(0.052 * VERTEX.z - 0.9 * TIME);
  vec4 wp = WORLD_MATRIX * vec4(VERTEX, 1.0);
  v_wpos = wp.xyz;
  v_depth = -(VIEW_MATRIX * wp).z;
}

void fragment() {
  vec3 w = v_wpos;
  float a = 0.5 + 0.5 * sin(0.085 * w.x + 0.55 * TIME);
  float b = 0.5 + 0.5 * sin(0.061 * w.z - 0.42 * TIME);
  float c = 0.5 + 0.5 * sin(0.021 * (w.x + w.z) + 0.18 * TIME);
  float m = clamp(0.4 * a + 0.35 * b + 0.25 * c, 0.0, 1.0);
  vec3 col = mix(DEEP, SHALLOW, 0.72 * m + 0.10);
  vec3 alb = mix(water_color.rgb, col, 0.85);
  float f0 = clamp((v_depth / fog_reach - 40.0) / 520.0, 0.0, 1.0);
  float f = f0 * f0 * (3.0 - 2.0 * f0);
  ALBEDO = mix(alb, fog_col, f);
  ROUGHNESS = mix(mix(0.16, 0.04, m), 1.0, f);
  SPECULAR = mix(0.30, 0.0, f);
  METALLIC = 0.15;
  ALPHA = 0.90;
}
