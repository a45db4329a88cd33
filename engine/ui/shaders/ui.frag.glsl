R"GLSL(#version 300 es
// highp: a software rasteriser runs mediump arithmetic as emulated half floats, at twice the
// cost. The values that hold for a whole quad come in flat, not interpolated. Each kind of
// quad has its own program (UI_KIND, defined by the renderer), so a pixel pays for one kind.
precision highp float;
in vec2 v_uv;
in vec2 v_local;
flat in vec2 v_half;
flat in vec2 v_params;
flat in vec4 v_fill;
flat in vec4 v_border;
uniform sampler2D u_images;  // every picture, in one atlas
uniform sampler2D u_atlas;   // glyph coverage
out vec4 frag;
void main() {
#if UI_KIND == 0
  // Signed distance to the rounded rectangle; the border is the band just inside its edge.
  float r = min(v_params.x, min(v_half.x, v_half.y));
  vec2 q = abs(v_local) - v_half + vec2(r);
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float coverage = clamp(0.5 - d, 0.0, 1.0);
  float bw = v_params.y;
  float in_border = bw > 0.0 ? clamp(0.5 + d + bw, 0.0, 1.0) : 0.0;
  vec4 c = mix(v_fill, v_border, in_border);
  frag = vec4(c.rgb, c.a * coverage);
#elif UI_KIND == 1
  frag = texture(u_images, v_uv) * v_fill;
#else
  frag = vec4(v_fill.rgb, v_fill.a * texture(u_atlas, v_uv).r);
#endif
}
)GLSL"
