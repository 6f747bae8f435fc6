/*
 * Pairs menu keys with the place and text that show what they opened, and lists keys the menu must
 * ignore. The larger key table takes in the smaller one, and the list without Escape is filtered
 * from the full one, so an entry is added in one place only.
 */
#include "cases/menu_keys.h"

#include "system_texts.h"

namespace {

const Place kNoticeTitle{22, 5};
const Place kSupportTitlePlace{27, 5};
const Place kQuestion{18, 10};

}  // namespace

// The named keys work through their scan codes, which equal the capitals' codes: End 79 is O, F10
// 68 is D, Insert 82 is R and Shift+F1 84 is T.
const std::vector<MenuKeyCase>& MenuEdgeKeys() {
  static const std::vector<MenuKeyCase> keys = {
      {"LowerR", Typed("r"), kNoticeTitle, kRegistrationTitle},
      {"LowerT", Typed("t"), kSupportTitlePlace, kSupportTitle},
      {"LowerO", Typed("o"), kQuestion, kOutputQuestion},
      {"LowerD", Typed("d"), kQuestion, kOutputQuestion},
      {"EndIsO", Named(NamedKey::kEnd), kQuestion, kOutputQuestion},
      {"F10IsD", Named(NamedKey::kF10), kQuestion, kOutputQuestion},
      {"InsertIsR", Named(NamedKey::kInsert), kNoticeTitle, kRegistrationTitle},
      {"ShiftF1IsT", Named(NamedKey::kShiftF1), kSupportTitlePlace, kSupportTitle},
  };
  return keys;
}

const std::vector<MenuKeyCase>& AllMenuKeys() {
  static const std::vector<MenuKeyCase> keys = [] {
    std::vector<MenuKeyCase> all = {
        {"R", Typed("R"), kNoticeTitle, kRegistrationTitle},
        {"T", Typed("T"), kSupportTitlePlace, kSupportTitle},
        {"O", Typed("O"), kQuestion, kOutputQuestion},
        {"D", Typed("D"), kQuestion, kOutputQuestion},
        // The 0 of End ends the notice; its 79 is the menu's first key.
        {"ScanCodePendingAfterNotice", Typed("R") + Named(NamedKey::kEnd), kQuestion, kOutputQuestion},
    };
    // Five cases of its own and the eight edge keys make thirteen.
    all.insert(all.end(), MenuEdgeKeys().begin(), MenuEdgeKeys().end());
    return all;
  }();
  return keys;
}

// Scan codes that are no menu key: F1 59 ';', Up 72 'H', Home 71 'G', PgDn 81
// 'Q', Delete 83 'S', F2 60 '<'.
const CaseKeys& RejectedAllMenuKeys() {
  static const CaseKeys keys = Typed("0789XQz ") + Named(NamedKey::kEnter) + Named(NamedKey::kEscape) +
                               Named(NamedKey::kF1) + Named(NamedKey::kUp) + Named(NamedKey::kHome) +
                               Named(NamedKey::kPageDown) + Named(NamedKey::kDelete) + Named(NamedKey::kF2);
  return keys;
}

// Drops the named Escape and keeps the order of the others, so fifteen of the sixteen keys remain.
const CaseKeys& RejectedMenuKeysWithoutEscape() {
  static const CaseKeys keys = [] {
    CaseKeys kept;
    for (const CaseKey& key : RejectedAllMenuKeys())
      if (!key.named || key.key != NamedKey::kEscape) kept.push_back(key);
    return kept;
  }();
  return keys;
}
