#include "settings_report.h"

namespace brindex {

void ClearReport(ReportBytes& ReportBuffer) { ReportBuffer.fill(0); }

}  // namespace brindex
