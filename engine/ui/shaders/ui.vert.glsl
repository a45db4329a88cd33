R"GLSL(#version 300 es
// 2D quads in window pixels: rounded rectangles, images and glyphs.
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;   // from the rectangle's centre, window pixels
layout(location = 3) in vec2 a_half;    // half size, window pixels
layout(location = 4) in vec2 a_params;  // corner radius, border width
layout(location = 5) in vec4 a_fill;
layout(location = 6) in vec4 a_border;
uniform vec2 u_viewport;
out vec2 v_uv;
out vec2 v_local;
flat out vec2 v_half;
flat out vec2 v_params;
flat out vec4 v_fill;
flat out vec4 v_border;
void main() {
  vec2 ndc = a_pos / u_viewport * 2.0 - 1.0;
  gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
  v_uv = a_uv;
  v_local = a_local;
  v_half = a_half;
  v_params = a_params;
  v_fill = a_fill;
  v_border = a_border;
}
)GLSL"
