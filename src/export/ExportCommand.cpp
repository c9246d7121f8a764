// Export: the grid as an Excel worksheet, an HTML page or an XML file.
#include <QAction>
#include <QFileInfo>

#include "app/SaveTarget.h"
#include "app/TForm1.h"
#include "core/export/ExportHtml.h"
#include "core/export/ExportXls.h"
#include "core/export/ExportXml.h"
#include "platform/Prompts.h"
#include "platform/SystemColors.h"

// Asks for a name and format, then writes the whole grid in that format. A cancelled dialog
// returns before EID is set, so the earlier choice stays.
void TForm1::Export1Click() {
    const QString filters = texts.text("filter2") + QStringLiteral(" (*.xls)|*.xls|") +
                            texts.text("filter3") + QStringLiteral(" (*.html)|*.html|") +
                            texts.text("filter1") + QStringLiteral(" (*.xml)|*.xml");
    const auto choice = prompts_->saveFile(this, texts.text("export"), filters, EID);
    if (!choice.accepted) return;

    // Same order as the filters above, because the dialog's index picks from both: it counts from
    // 1, so index 2 takes entry 1, ".html".
    static const char* const extensions[] = {".xls", ".html", ".xml"};
    const int index = choice.filterIndex;
    if (index >= 1 && index <= 3) {
        const auto target =
            qg::resolveSaveTarget(*prompts_, this, texts, choice.path,
                                  QLatin1String(extensions[index - 1]), texts.text("saveas"));
        // No target means nothing is written, but the chosen index is still kept below.
        if (target) {
            if (index == 1) {
                qg::ExportXls(grid_, *target);
            } else if (index == 2) {
                // Only the HTML page needs colors, a document name and a link; the other two
                // writers take just the grid and the target.
                qg::HtmlPageValues page;
                page.fontColor = FontColor;
                page.line1Color = Line1Color;
                page.line2Color = Line2Color;
                page.windowColor = qg::ClBtnFace;
                page.resolveSystem = &qg::resolveSystemColor;
                page.documentName = QFileInfo(DocumentPath).fileName();
                page.homepage = Maker.homepage;
                qg::ExportHtml(grid_, *target, page);
            } else {
                qg::ExportXml(grid_, *target);
            }
        }
    }
    // Handed to the dialog next time as its preselected filter. An exception from a writer skips
    // this line.
    EID = index;
}
