// A preferences panel of the tests' own. Its modal run asks for the font
// data and ends with edited preferences: "Volume" one higher, "Fonts" the
// font data it received (empty without), "Layer" its window layer, "Shown"
// its shows less its hides, "Name" turned into a number and an entry
// "Injected" that was never sent, "Size" with "Width" turned into text and
// "Height" one higher. "Cancel" set ends it with 1, else with 0.

#include "frameworks/dialoom/tests/TestPanelBase.h"

namespace {

plat::ValueRef plus(const plat::ValueRef& number) {
    return plat::Value::integer(number->asInteger().value_or(0) + 1);
}

} // namespace

class PrefsTestPanel final : public TestPanelBase {
  public:

    void runModal() override {
        if (!delegate_) return;
        plat::ValueRef sent = options_ ? options_->get("DBXPreferences") : nullptr;
        plat::ValueRef edited = sent ? sent->deepCopy() : plat::Value::dictionary();
        auto request = plat::Value::array({plat::Value::string("Something"),
                                           plat::Value::string("Font Data Array")});
        plat::ValueRef fonts = plat::Value::array();
        if (auto reply = delegate_->requestPanelOptions(xml(*request))) {
            auto read = plat::readPropertyList(*reply);
            if (read.value && read.value->get("Font Data Array"))
                fonts = read.value->get("Font Data Array");
        }
        if (edited->get("Volume")) edited->set("Volume", plus(edited->get("Volume")));
        if (edited->get("Name")) edited->set("Name", plat::Value::integer(5));
        if (auto size = edited->get("Size")) {
            size->set("Width", plat::Value::string("wide"));
            size->set("Height", plus(size->get("Height")));
        }
        edited->set("Fonts", fonts);
        edited->set("Layer", plat::Value::integer(layer_));
        edited->set("Shown", plat::Value::integer(shown_));
        edited->set("Injected", plat::Value::string("x"));
        auto cancel = edited->get("Cancel");
        bool cancelled = cancel && cancel->asBoolean().value_or(false);
        auto result = plat::Value::dictionary(
            {{kUPPanelResultKey, plat::Value::integer(cancelled ? 1 : 0)},
             {"DBXPreferences", edited}});
        delegate_->panelDidEndWithData(xml(*result));
    }
};

UP_DEFINE_PANEL_FACTORY(PrefsTestPanel)
