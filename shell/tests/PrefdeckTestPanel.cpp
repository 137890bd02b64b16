// A preferences panel of the tests' own, standing in for the program's
// preferences bundle. Its modal run asks for the font data, then changes
// what a child would change in the window: tool sounds and menu-bar hiding
// off, reading aloud only during slide shows, added sounds only outside
// them, the font "Andika", "Delay Before Hints" one higher, and "Skip
// Startup Movie" on. It ends cancelled when "Last Preferences Active Page" is
// "cancel", and with the font data's count in "Slide Show Interval".

#include "frameworks/dialoom/tests/TestPanelBase.h"

class PrefdeckTestPanel final : public TestPanelBase {
  public:
    void runModal() override {
        if (!delegate_) return;
        using plat::Value;
        plat::ValueRef sent = options_ ? options_->get("DBXPreferences") : nullptr;
        plat::ValueRef edited = sent ? sent->deepCopy() : Value::dictionary();
        size_t fonts = 0;
        auto request = Value::array({Value::string("Font Data Array")});
        if (auto reply = delegate_->requestPanelOptions(xml(*request))) {
            auto read = plat::readPropertyList(*reply);
            if (read.value && read.value->get("Font Data Array"))
                fonts = read.value->get("Font Data Array")->count();
        }
        edited->set("Tool Sounds", Value::integer(0));
        edited->set("Menu Bar Hiding", Value::integer(0));
        edited->set("Read Aloud Text Feature", Value::integer(0));
        edited->set("Read Aloud Text During Slide Show", Value::integer(1));
        edited->set("Play Added Music Or Sounds", Value::integer(1));
        edited->set("Play Sounds During Slide Show", Value::integer(0));
        edited->set("Default Font Name", Value::string("Andika"));
        if (auto delay = edited->get("Delay Before Hints"))
            edited->set("Delay Before Hints", Value::integer(delay->asInteger().value_or(0) + 1));
        edited->set("Skip Startup Movie", Value::boolean(true));
        edited->set("Slide Show Interval", Value::real(double(fonts)));
        auto page = edited->get("Last Preferences Active Page");
        const bool cancelled = page && page->asUTF8() == "cancel";
        auto result = Value::dictionary({{kUPPanelResultKey, Value::integer(cancelled ? 1 : 0)},
                                         {"DBXPreferences", edited}});
        delegate_->panelDidEndWithData(xml(*result));
    }
};

UP_DEFINE_PANEL_FACTORY(PrefdeckTestPanel)
