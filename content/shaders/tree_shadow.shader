// Soft ground shadows under the trees: vertex colour red carries the density, fading out
// with view depth so distant chunks cost nothing to look at.
render_mode unshaded, blend_mix, depth_draw_never, cull_disabled, shadows_disabled, shadow_cast_off;

uniform vec3 tint : source_color = vec3(0.06, 0.09, 0.06);
uniform float strength = 0.18;
uniform float fade_near = 60.0;
uniform float fade_far = 130.0;
uniform float dbg_alpha = -1.0;

void fragment() {
  float d = 1.0 - smoothstep(fade_near, fade_far, VIEW_DEPTH);
  float a = dbg_alpha >= 0.0 ? dbg_alpha : COLOR.r;
  ALBEDO = tint;
  ALPHA = a * strength * d;
}
