#pragma once
// Draws the 2D layers over the frame: call once per frame after the 3D pass, with the GL
// context current. Every visible UiLayer of the tree is drawn, in increasing layer order
// (tree order among equal layers), each control before its children. Returns the draws taken.
namespace eng {

class SceneTree;
class UiLayer;

int draw_ui(SceneTree& tree, int window_w, int window_h);

}  // namespace eng
