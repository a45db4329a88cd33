// Grass tufts: blades fade into a flat ground colour before the near-field patch ends.
render_mode cull_disabled;

uniform vec3 fog_col : source_color = vec3(0.72, 0.82, 0.91);
uniform float fog_begin = 40.0;
uniform float fog_end = 560.0;
uniform float fog_reach = 1.0;
uniform vec3 ground_col : source_color = vec3(0.22, 0.295, 0.13);
uniform float fade_near = 11.0;
uniform float fade_far = 26.0;

float fog_factor(float d) {
  float f0 = clamp((d / fog_reach - fog_begin) / max(1.0, fog_end - fog_begin), 0.0, 1.0);
  return f0 * f0 * (3.0 - 2.0 * f0);
}

void vertex() {
  // Blades turned away from the sun are still lit from above.
  NORMAL = normalize(mix(NORMAL, vec3(0.0, 1.0, 0.0), 0.75));
}

void fragment() {
  vec3 base = mix(COLOR.rgb, ground_col, smoothstep(fade_near, fade_far, VIEW_DEPTH));
  ALBEDO = mix(base, fog_col, fog_factor(VIEW_DEPTH));
  ROUGHNESS = 1.0;
  SPECULAR = 0.0;
}
