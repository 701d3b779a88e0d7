#include "session/session.h"

namespace ov {

Session& TheSession() {
  static Session session;
  return session;
}

}  // namespace ov
