// Leaf cards of the card trees: alpha-cut, lit from both sides, normals bent upward so a
// crown shades as one rounded mass and an edge-on card still catches the sun.
render_mode cull_disabled;

uniform sampler2D tex : source_color;
uniform vec4 tint : source_color = vec4(1.0, 1.0, 1.0, 1.0);
uniform vec3 fog_col : source_color = vec3(0.451, 0.575, 0.588);
uniform float fog_begin = 40.0;
uniform float fog_end = 560.0;
uniform float fog_reach = 1.0;

void vertex() {
  NORMAL = normalize(mix(NORMAL, vec3(0.0, 1.0, 0.0), 0.55));
}

void fragment() {
  vec4 s = texture(tex, UV);
  if (s.a < 0.5) discard;
  // The image's cut-away texels are black, so filtering darkens the leaves toward every cut
  // edge by their share of the sample: divided out, the edges keep the leaves' own colour.
  vec3 base = s.rgb / s.a * tint.rgb * COLOR.rgb;
  float f = clamp((VIEW_DEPTH / fog_reach - fog_begin) / max(1.0, fog_end - fog_begin), 0.0, 1.0);
  f = f * f * (3.0 - 2.0 * f);
  ALBEDO = mix(base, fog_col, f);
  ROUGHNESS = 0.88;
  SPECULAR = 0.06;
}
