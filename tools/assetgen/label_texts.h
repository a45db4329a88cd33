/*
 * Pairs label keys with their Arabic texts in a compile-time table and proves, while compiling,
 * that the table and LABEL_KEYS agree. Two checks work in opposite directions: one goes from the
 * listed keys to the texts, the other from the texts back to the keys. At run time the label maker
 * looks a key up here first and turns to the models' display names when it gets null. A new label
 * therefore needs its key in asset_table.h and its row here in the same change.
 */
#pragma once
// The game's words: label key -> Arabic text shown in its label image.
// Every key of LABEL_KEYS must have a text here; a missing one stops the build.

#include <algorithm>
#include <array>
#include <string_view>

#include "tools/assetgen/asset_table.h"

namespace jz::assetgen {

// Both views point at string literals, which live as long as the program, so a row owns nothing
// and can be copied freely.
struct LabelText {
  std::string_view key;
  std::string_view text;
};

// to_array takes the length from the rows, so adding one needs no count to be updated. Row order
// matters only for a repeated key, where lookup stops at the first.
inline constexpr auto LABEL_TEXTS = std::to_array<LabelText>({
    // HUD buttons and dialogs
    {"t_settings", "الإعدادات"},
    {"t_exit", "خروج"},
    {"t_shop", "المتجر"},
    {"b_attack", "ضرب"},
    {"b_jump", "قفز"},
    {"b_sit", "جلوس"},
    {"b_run", "ركض"},
    {"b_sleep", "استلقاء"},
    {"d_dance", "رقص"},
    {"d_wave", "تلويح"},
    {"d_clap", "تصفيق"},
    {"t_back", "رجوع"},
    {"t_buy", "شراء"},
    {"t_sell", "بيع"},
    {"t_ok", "تم"},
    {"t_money", "المال لا يكفي"},
    {"t_body", "الشخصية"},
    {"t_body_next", "تغيير"},
    {"t_tasks", "المهام"},
    {"t_chat", "الدردشة"},
    {"task1", "اقطع خمس أشجار"},
    {"task2", "اجمع عشرة أحجار"},
    {"task3", "اشترِ سلاحاً من المتجر"},
    {"chat1", "مرحباً!"},
    {"chat2", "هيا نلعب!"},
    {"chat3", "شكراً لك!"},
    // shop rows
    {"r_knife", "سكين"},
    {"r_spear", "رمح خشبي"},
    {"r_mace", "هراوة"},
    {"r_spear_s", "رمح حجري"},
    {"r_bow", "قوس"},
    {"r_axe", "فأس خشبي"},
    {"r_sword", "سيف خشبي"},
    {"r_axe_s", "فأس حجري"},
    {"r_sword_s", "سيف حجري"},
    {"an_sheep", "خروف"},
    {"an_goat", "ماعز"},
    {"an_cow", "بقرة"},
    {"an_chicken", "دجاجة"},
    {"an_camel", "جمل"},
    {"tab_weapons", "أسلحة"},
    {"tab_animals", "حيوانات"},
    {"tab_cars", "سيارات"},
    {"tab_chars", "شخصيات"},
    {"tab_clothes", "ملابس"},
    {"tab_dances", "رقصات"},
    // toasts
    {"t_need", "لا يكفي!"},
    {"t_owned", "تملكه بالفعل"},
    {"t_no", "لا تملكه بعد"},
    {"t_fell", "سقطت!"},
    {"made_spear", "صنعت رمحاً"},
    {"made_sword", "صنعت سيفاً"},
    {"made_pick", "صنعت معولاً"},
    // world readouts
    {"biome_forest", "الغابة"},
    {"biome_plains", "السهول"},
    {"biome_desert", "الصحراء"},
    {"biome_snow", "جبال الثلج"},
    {"biome_ocean", "البحر"},
    {"unit_m", "م"},
    {"unit_km", "كم"},
    // lobby
    {"t_name", "بطل الجزيرة"},
    {"t_level", "المستوى"},
    {"t_solo", "فردي"},
    {"t_duo", "ثنائي"},
    {"t_multi", "جماعي"},
    {"t_more", "خيارات أخرى"},
    {"t_event", "حدث خاص"},
    {"t_tourn", "البطولة"},
    {"t_daily_tasks", "مهام يومية"},
    {"t_offers", "العروض"},
    {"t_chat_ph", "اكتب رسالة…"},
    {"t_start", "ابدأ"},
    {"t_daily", "يومي"},
    {"t_ach", "إنجازات"},
    {"t_shop2", "المتجر"},
    {"t_knives", "السكاكين"},
    {"t_dances", "الرقصات"},
    {"t_inventory", "الحقيبة"},
    {"t_friends", "الأصدقاء"},
    {"t_stats", "الإحصاءات"},
    {"t_map_pick", "اختر الخريطة"},
    {"t_map1", "الغابة"},
    {"t_map2", "الصحراء"},
    {"t_map3", "السهول"},
    {"t_map4", "الثلج"},
    {"t_map5", "البحر"},
    // lobby toasts
    {"m_rewards", "المكافآت قريباً"},
    {"m_tasks", "المهام قريباً"},
    {"m_rank", "الترتيب قريباً"},
    {"m_settings", "الإعدادات قريباً"},
    {"m_ads", "الإعلانات قريباً"},
    {"m_friends", "الأصدقاء قريباً"},
    {"m_money", "متجر العملات قريباً"},
    {"m_inv", "الحقيبة قريباً"},
    {"m_cars", "السيارات قريباً"},
    // skins
    {"t_skin_olive", "زيتوني"},
    {"t_skin_blue", "أزرق"},
    {"t_skin_red", "أحمر"},
    {"t_skin_tan", "رملي"},
    {"t_skin_black", "أسود"},
    {"t_skin_white", "أبيض"},
    {"t_equipped", "مُجهَّز"},
    {"soon", "قريباً"},
    // crafting tab, the car row, settings and the pause panel
    {"tab_craft", "صناعة"},
    {"t_craft", "اصنع"},
    {"r_pickaxe", "معول"},
    {"r_car", "سيارة"},
    {"s_sound", "الصوت"},
    {"s_look", "حساسية النظر"},
    {"s_scale", "دقة العرض"},
    {"s_fps", "عداد الإطارات"},
    {"t_pause", "استراحة"},
    {"t_resume", "متابعة"},
    {"t_island_map", "الخريطة"},
});

// Scans from the top and returns the first match, or null for an unknown key. The pointer leads
// into the constant table, so it stays valid and must not be freed. A text that is present but
// empty is still returned, unlike in has_label_text.
constexpr const LabelText* find_label_text(std::string_view key) {
  for (const LabelText& t : LABEL_TEXTS)
    if (t.key == key) return &t;
  return nullptr;
}

// Compares texts, not pointers: GCC 12 under UBSan refuses a pointer test in a constant.
constexpr bool has_label_text(std::string_view key) {
  // An empty text counts as missing, so a row such as a key with "" fails the build just as an
  // absent row does.
  return std::any_of(LABEL_TEXTS.begin(), LABEL_TEXTS.end(),
                     [key](const LabelText& t) { return t.key == key && !t.text.empty(); });
}

constexpr bool every_label_has_text() {
  // Tests the listed keys one by one; a single key without a text makes the result false.
  return std::all_of(LABEL_KEYS.begin(), LABEL_KEYS.end(), has_label_text);
}
// The message cannot name the key at fault; compare the latest additions to LABEL_KEYS with the
// rows above.
static_assert(every_label_has_text(), "a label key of asset_table.h has no Arabic text in label_texts.h");

constexpr bool every_text_is_used() {
  // The reverse direction catches rows left behind when a key is removed or renamed in
  // asset_table.h. The models' display names are not part of this table, so neither check covers
  // them.
  return std::all_of(LABEL_TEXTS.begin(), LABEL_TEXTS.end(), [](const LabelText& t) {
    return std::find(LABEL_KEYS.begin(), LABEL_KEYS.end(), t.key) != LABEL_KEYS.end();
  });
}
static_assert(every_text_is_used(), "label_texts.h has a text for a key that asset_table.h does not list");

}  // namespace jz::assetgen
