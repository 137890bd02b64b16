#pragma once
// The export's remembered destination, one for the process: the file the
// save panel chose, whether it existed then and its modification stamp,
// to tell a change made by someone else before the export writes it.

class fileSpec;

namespace Pictorion {

void RememberDestination(const fileSpec& destination);
// Changed by someone else: false for an invalid spec or another path than
// the remembered one, or when it is gone; true when it was not there and
// is now, or when its stamp differs.
bool DestinationChanged(const fileSpec& destination);

} // namespace Pictorion
