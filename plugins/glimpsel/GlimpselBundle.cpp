// The bundle's factory of its principal class.
#include "plugins/glimpsel/Glimpsel.h"

UP_DEFINE_PANEL_FACTORY(Glimpsel)
