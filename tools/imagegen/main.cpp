// imagegen: draws the keypad's pictures into a folder.
//
//   imagegen <folder>             every picture and the busy animation
//   imagegen <folder> --sheet F   and a contact sheet of them all in F
#include "tools/imagegen/ContactSheet.h"
#include "tools/imagegen/ImageCatalog.h"
#include "tools/imagegen/PngWriter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // Fonts need a platform; none is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2 && !(args.size() == 4 && args.at(2) == QLatin1String("--sheet"))) {
        err << "usage: imagegen <folder> [--sheet <file.png>]\n";
        return 2;
    }

    const QDir dir(args.at(1));
    if (!QDir().mkpath(dir.path())) {
        err << "cannot create " << dir.path() << "\n";
        return 1;
    }
    for (const ImageCatalog::Entry& entry : ImageCatalog::pictures()) {
        QFile file(dir.filePath(entry.name));
        if (!file.open(QIODevice::WriteOnly) || file.write(PngWriter::encode(entry.draw())) < 0) {
            err << "cannot write " << entry.name << "\n";
            return 1;
        }
    }
    QFile gif(dir.filePath(ImageCatalog::animationName()));
    if (!gif.open(QIODevice::WriteOnly) || gif.write(ImageCatalog::animation()) < 0) {
        err << "cannot write " << ImageCatalog::animationName() << "\n";
        return 1;
    }
    gif.close();

    if (args.size() == 4 && !ContactSheet::render(dir).save(args.at(3))) {
        err << "cannot write " << args.at(3) << "\n";
        return 1;
    }
    return 0;
}
