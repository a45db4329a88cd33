R"GLSL(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec2 v_local;
in vec2 v_half;
in vec4 v_params;
in vec4 v_fill;
in vec4 v_border;
uniform sampler2D u_img[8];  // the batch's images, by slot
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
    if (slot < 0.5) c = texture(u_img[0], v_uv);
    else if (slot < 1.5) c = texture(u_img[1], v_uv);
    else if (slot < 2.5) c = texture(u_img[2], v_uv);
    else if (slot < 3.5) c = texture(u_img[3], v_uv);
    else if (slot < 4.5) c = texture(u_img[4], v_uv);
    else if (slot < 5.5) c = texture(u_img[5], v_uv);
    else if (slot < 6.5) c = texture(u_img[6], v_uv);
    else c = texture(u_img[7], v_uv);
    frag = c * v_fill;
  } else {
    frag = vec4(v_fill.rgb, v_fill.a * texture(u_atlas, v_uv).r);
  }
}
)GLSL"
