# Sourced by the launcher's and the package's checks: a home of its own in
# $1, whose preferences log in without the dialog, and in the array
# headless_env the environment that starts the program headless in it with
# its debug log (DAUBERY_AUDIO and DAUBERY_TESTING left to the caller). The
# sound server's client keeps its runtime folder in the home, not a new one
# in the temporary folder for each start.
headless_home() {
  local home="$1"
  mkdir -p "$home/config/daubery"
  cat >"$home/config/daubery/org.daubery.Daubery.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>Loginless</key>
	<integer>1</integer>
</dict>
</plist>
PLIST
  headless_env=(env -u DAUBERY_AUDIO -u DAUBERY_TESTING DAUBERY_HEADLESS=1 DAUBERY_DEBUG=1
                HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
                XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state"
                PULSE_RUNTIME_PATH="$home/pulse")
}
