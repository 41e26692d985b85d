#include <QCoreApplication>

int runRealFixturesTest(int argc, char** argv);
int runVorbisCheckTest(int argc, char** argv);
int runOgmReaderTest(int argc, char** argv);
int runAsfReaderTest(int argc, char** argv);
int runRealMediaReaderTest(int argc, char** argv);
int runFilmContainersTest(int argc, char** argv);
int runMatroskaReaderTest(int argc, char** argv);
int runIsoMediaReaderTest(int argc, char** argv);
int runMpegTsReaderTest(int argc, char** argv);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (auto run :
         {runRealFixturesTest, runVorbisCheckTest, runOgmReaderTest, runAsfReaderTest, runRealMediaReaderTest,
          runFilmContainersTest, runMatroskaReaderTest, runIsoMediaReaderTest, runMpegTsReaderTest})
        failed += run(argc, argv);
    return failed;
}
