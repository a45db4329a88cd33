R"GLSL(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec2 v_local;
in vec2 v_half;
in vec4 v_params;
in vec4 v_fill;
in vec4 v_border;
uniform sampler2D u_img[15];  // the batch's images, by slot
uniform sampler2D u_atlas;   // glyph coverage
out vec4 frag;
void main() {
  float mode = v_params.z;
  if (mode < 0.5) {
    // Signed distance to the rounded rectangle; the border is the band just inside its edge.
    float r = min(v_params.x, min(v_half.x, v_half.y));
    vec2 q = abs(v_local) - v_half + vec2(r);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    float bw = v_params.y;
    float in_border = bw > 0.0 ? clamp(0.5 + d + bw, 0.0, 1.0) : 0.0;
    vec4 c = mix(v_fill, v_border, in_border);
    frag = vec4(c.rgb, c.a * coverage);
  } else if (mode < 1.5) {
    // Sampler arrays take constant indices only; a quad's slot is the same at every corner.
    float slot = v_params.w;
    vec4 c;
#define TAP(i) else if (slot < float(i) + 0.5) c = texture(u_img[i], v_uv);
    if (slot < 0.5) c = texture(u_img[0], v_uv);
    TAP(1) TAP(2) TAP(3) TAP(4) TAP(5) TAP(6) TAP(7) TAP(8) TAP(9) TAP(10) TAP(11) TAP(12) TAP(13)
    else c = texture(u_img[14], v_uv);
    frag = c * v_fill;
  } else {
    frag = vec4(v_fill.rgb, v_fill.a * texture(u_atlas, v_uv).r);
  }
}
)GLSL"
