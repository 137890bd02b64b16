/*
 * Rethrows the exception being handled so that typed handlers can turn it into a status; with none
 * being handled, the rethrow terminates the process.
 */
#include "frameworks/extrabase/CAExceptionStatus.h"

#include <new>

int32_t CAStatusOfCaughtException() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return -108;
    } catch (const CAException& e) {
        return e.status();
    } catch (long value) {
        return int32_t(value);
    } catch (int value) {
        return int32_t(value);
    } catch (short value) {
        return value;
    } catch (...) {
        return -1;
    }
}
