// The shop explains itself (prices on every row, the page's tab lit, a crafting tab, toasts
// clear of the rows), the settings that are kept, and the back key with its pause panel.
#include "engine/audio/mixer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/screen.h"
#include "hud_fixture.h"

using jz::HUD;

namespace {

// The label texts inside a dialog row, in child order.
std::vector<std::string> texts_in(const eng::Node* row) {
  // Looks at direct children only and skips whatever is not a Label, so a text nested deeper in
  // the row is not returned.
  std::vector<std::string> out;
  for (const auto& c : row->children())
    if (auto* l = dynamic_cast<const eng::Label*>(c.get())) out.push_back(l->text);
  return out;
}

// The row holding the zone's button.
const eng::Node* row_of(const HUD& hud, const std::string& id) {
  // A null node gives a null row, which the caller asserts on before reading any texts.
  const eng::Control* b = hud._zone_node(id);
  return b ? b->parent() : nullptr;
}

}  // namespace

TEST_F(HudTest, EveryShopRowShowsItsPriceOrCost) {
  HUD hud;
  // Three forms are expected: a purchase as "$40", a sale as "+$5" and a crafting cost as the bare
  // amount of wood, such as 5 for the sword.
  const std::pair<std::string, std::string> rows[] = {
      {"buy_knife", "$40"}, {"buy_spear_w", "$30"},   {"buy_bow", "$120"},      {"buy_sword_w", "$25"},
      {"sell_wood", "+$5"}, {"animal_sheep", "$150"}, {"animal_camel", "$150"}, {"buy_car", "$500"},
      {"craft_sword", "5"}, {"craft_spear", "6"},     {"craft_pickaxe", "7"},
  };
  for (const auto& [id, price] : rows) {
    SCOPED_TRACE(id);
    const eng::Node* row = row_of(hud, id);
    ASSERT_NE(row, nullptr);
    // The whole list is compared, so a second label in the row fails just as a missing price does.
    EXPECT_EQ(texts_in(row), std::vector<std::string>{price});
  }
}

TEST_F(HudTest, TheShopShowsTheMoneyAndWoodItsPillAndSlotsCannot) {
  // Written before the HUD is built, because the constructor is what reads the save.
  write_save_text("[player]\nwood=3\nmoney=40\n");
  HUD hud;
  EXPECT_EQ(hud.shop_money->text, "$40") << "read from the save";
  EXPECT_EQ(hud.shop_wood->text, "3");
  hud._close_all();
  hud._show_panel("shop");
  EXPECT_TRUE(hud.shop_money->is_visible_in_tree());
  // One sale takes 1 wood and adds 5 money: 3 becomes 2 and 40 becomes 45. The knife then costs
  // 40, which leaves 5, and both labels must follow at once without a frame being run.
  hud._sell_wood();
  EXPECT_EQ(hud.shop_money->text, "$45");
  EXPECT_EQ(hud.shop_wood->text, "2");
  hud._buy("knife");
  EXPECT_EQ(hud.shop_money->text, "$5");
  // The label's parent is measured, not the label, so the whole box around the amounts has to stay
  // clear of its neighbours.
  const eng::Rect purse = static_cast<const eng::Control*>(hud.shop_money->parent())->rect();
  const eng::Rect close = hud._zone_node("close_shop")->rect();
  EXPECT_LE(purse.end().x, close.position.x) << "left of the close button";
  EXPECT_LE(purse.end().y, hud._zone_node("tab_weapons")->rect().position.y) << "above the tabs";
}

TEST_F(HudTest, TheShownPagesTabIsLit) {
  HUD hud;
  for (const char* page : {"weapons", "craft", "animals"}) {
    SCOPED_TRACE(page);
    hud._show_tab(page);
    EXPECT_EQ(hud.shop_tab, page);
    // All tabs are checked after each switch, so the tab lit in the previous pass must have gone
    // back to its plain fill. Tabs and pages have to share their keys, since the page is looked up
    // by the tab's key.
    for (const auto& [key, tab] : hud.shop_tabs) {
      EXPECT_EQ(tab->fill, key == page ? jz::TAB_ACTIVE_FILL : jz::TAB_FILL) << key;
      EXPECT_EQ(hud.shop_pages[key]->visible, key == page) << key;
    }
  }
}

TEST_F(HudTest, TheCraftingTabsButtonCraftsFromWood) {
  HUD hud;
  hud._close_all();
  hud._show_panel("shop");
  hud._show_tab("craft");
  // One more than the sword's cost of 5, so the 1 left over shows that the exact cost was taken
  // and not the whole stock.
  hud.add_wood(6);
  eng::Control* b = hud._zone_node("craft_sword");
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->is_visible_in_tree());
  // Pressing the button's centre tests the path from a pointer position through the zone to
  // crafting. The button has to be visible for that, hence the assertion before it.
  hud._press(b->rect().centre(), jz::MOUSE_POINTER);
  EXPECT_TRUE(hud.owned["sword"]);
  EXPECT_EQ(hud.wood, 1);
  EXPECT_EQ(hud.last_toast, "made_sword");
  EXPECT_EQ(hud.weapon_equipped, "sword");
}

TEST_F(HudTest, ToastsOverADialogSitBelowItsRows) {
  HUD hud;
  hud._close_all();
  hud._show_panel("shop");
  // The toast is raised after the shop has opened, because its place depends on whether a dialog
  // is showing.
  hud._sell_wood();  // nothing to sell: a toast
  const eng::Rect toast = hud.toast_img->rect();
  for (const jz::Zone& z : hud.zones) {
    const eng::Control* c = z.node.get();
    // The null test comes first, since a zone may have no node. Hidden buttons and zones for other
    // moments cannot collide with the toast here.
    if (!c || !c->is_visible_in_tree() || z.when != jz::ZoneWhen::dialog) continue;
    // Only the vertical spans matter, as the toast is as wide as the screen. A row may end exactly
    // where the toast begins.
    const eng::Rect r = c->rect();
    EXPECT_TRUE(r.position.y + r.size.y <= toast.position.y ||
                r.position.y >= toast.position.y + toast.size.y)
        << z.id << " under the toast";
  }
  hud._close_all();
  hud.show_toast("t_fell");
  EXPECT_LT(hud.toast_img->rect().position.y, eng::SCREEN_H * 0.2f) << "in play the toast stays at the top";
}

TEST_F(HudTest, LookSensitivityAndTheFrameRateReadoutAreKept) {
  {
    HUD hud;
    EXPECT_EQ(hud.look_percent, 100);
    EXPECT_FALSE(hud.lbl_fps->visible);
    // Two steps lead from 100 to 150, the last one. A third step, taken further down by the
    // reloaded HUD, goes round to 50.
    hud._cycle_look();
    hud._cycle_look();
    hud._toggle_fps();
    EXPECT_EQ(hud.lbl_look->text, "150%");
    EXPECT_TRUE(hud.lbl_fps->visible);
  }
  {
    // The readout gets its text while frames run, so this HUD lives in a tree. Forty steps of
    // 0.016 s give it 0.64 s to fill in.
    eng::SceneTree tree;
    tree.change_scene(std::make_unique<eng::Node>("Main"));
    HUD* hud = tree.current_scene()->add(std::make_unique<HUD>());
    hud->_close_all();
    for (int i = 0; i < 40; ++i) tree.step(0.016);
    EXPECT_TRUE(hud->lbl_fps->visible);
    EXPECT_NE(hud->lbl_fps->text.find("FPS"), std::string::npos) << hud->lbl_fps->text;
    hud->_show_panel("shop");
    tree.step(0.016);
    EXPECT_FALSE(hud->lbl_fps->visible) << "not over the shop's rows";
  }
  // The shop only hid the label: the setting itself must still be on after a reload.
  HUD again;
  EXPECT_EQ(again.look_percent, 150);
  EXPECT_TRUE(again.show_fps);
  again._cycle_look();
  EXPECT_EQ(again.look_percent, 50) << "the steps wrap around";
  // Neither number is one of the setting's values, so both fall back to their defaults instead of
  // being clamped or taken as true.
  write_save_text("[settings]\nlook=333\nfps=7\n");
  HUD odd;
  EXPECT_EQ(odd.look_percent, 100);
  EXPECT_FALSE(odd.show_fps);
}

TEST_F(HudTest, TheVolumeRowStepsTheMixerAndIsKept) {
  {
    HUD hud;
    EXPECT_EQ(hud.lbl_volume->text, "100%");
    hud._close_all();
    hud._show_panel("settings");
    eng::Control* b = hud._zone_node("set_volume");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->is_visible_in_tree());
    hud._press(b->rect().centre(), jz::MOUSE_POINTER);
    EXPECT_EQ(hud.sound.volume(), 0.0f) << "full wraps to silence";
    EXPECT_EQ(hud.lbl_volume->text, "0%");
    // From silence two steps reach 50%. The mixer is shared by the whole engine, so the check
    // below reads it directly and not through the HUD.
    hud._cycle_volume();
    hud._cycle_volume();
    EXPECT_EQ(hud.lbl_volume->text, "50%");
    EXPECT_FLOAT_EQ(eng::mixer().volume, 0.5f);
  }
  HUD again;
  EXPECT_EQ(again.lbl_volume->text, "50%");
  // Unlike look and scale, a volume between two steps is kept as it is. The next step then goes up
  // from 60 to 75, not back to the start.
  write_save_text("[settings]\nvolume=0.6\n");
  HUD between;
  EXPECT_EQ(between.lbl_volume->text, "60%");
  between._cycle_volume();
  EXPECT_EQ(between.lbl_volume->text, "75%") << "a volume between steps goes to the next one up";
}

TEST_F(HudTest, TheRenderScaleSettingIsKept) {
  {
    HUD hud;
    EXPECT_EQ(hud.scale_percent, 100);
    EXPECT_EQ(hud.lbl_scale->text, "100%");
    // The order is 100, 75, 50, then AUTO, which is stored as 0. One more step returns to 100.
    for (const char* shown : {"75%", "50%", "AUTO"}) {
      hud._cycle_scale();
      EXPECT_EQ(hud.lbl_scale->text, shown);
    }
  }
  HUD again;
  EXPECT_EQ(again.scale_percent, 0) << "the automatic scale is kept";
  again._cycle_scale();
  EXPECT_EQ(again.scale_percent, 100) << "the steps wrap around";
  write_save_text("[settings]\nscale=33\n");
  HUD odd;
  EXPECT_EQ(odd.scale_percent, 100);
}

TEST_F(HudTest, BackClosesTheOpenDialogOrOpensThePausePanelThatHoldsTheGame) {
  eng::SceneTree tree;
  tree.change_scene(std::make_unique<eng::Node>("Main"));
  HUD* hud = tree.current_scene()->add(std::make_unique<HUD>());
  // Lists the visible panels by id, so a comparison with one name also proves that no second
  // dialog is open.
  auto open = [&] {
    std::vector<std::string> ids;
    for (const auto& [id, p] : hud->panels)
      if (p->visible) ids.push_back(id);
    return ids;
  };
  hud->_close_all();
  hud->_show_panel("shop");
  hud->back();
  tree.step(0.016);
  EXPECT_TRUE(open().empty());
  EXPECT_FALSE(tree.paused);
  hud->back();
  tree.step(0.016);
  EXPECT_EQ(open(), std::vector<std::string>{"pause"});
  EXPECT_TRUE(tree.paused);
  // Half a second would bring many physics ticks in a running game, so an unchanged count shows
  // that the pause really holds it.
  const uint64_t ticks = tree.physics_frame_count();
  tree.step(0.5);
  EXPECT_EQ(tree.physics_frame_count(), ticks) << "a held game runs no physics";
  // Settings and cast are opened one after the other from the pause panel, and the game must stay
  // held through both. Back then leads from cast to settings, and from settings to play, not to
  // the pause panel.
  hud->_close_all();
  hud->_show_panel("settings");  // from the pause panel
  hud->_close_all();
  hud->_show_panel("cast");
  tree.step(0.016);
  EXPECT_TRUE(tree.paused);
  hud->back();
  EXPECT_EQ(open(), std::vector<std::string>{"settings"});
  hud->back();
  tree.step(0.016);
  EXPECT_TRUE(open().empty());
  EXPECT_FALSE(tree.paused);
  // The count has to grow again, which shows that it stood still because of the pause and not
  // because this tree never ticks.
  tree.step(0.1);
  EXPECT_GT(tree.physics_frame_count(), ticks);
}
