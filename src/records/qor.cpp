#include "records/qor.h"

// Placeholder bodies so the facade can link; replaced by the reader below.
std::string msFileDatosQor;

int dSetFilesQor(const std::string& path) { msFileDatosQor = path; return -1; }
int dReadHeadQor(GeneralHead&) { return -1; }
int dReadAnalogicHeadQor(int, const GeneralHead&, AnalogicHead&) { return -1; }
int dReadDigitalHeadQor(int, const GeneralHead&, DigitalHead&) { return -1; }
int dReadAllCanalValueQor(const GeneralHead&, int, int, std::vector<double>&, std::vector<double>&) { return -1; }
int dReadAllAnalogicValueQor(const GeneralHead& h, int n, std::vector<double>& v, std::vector<double>& t) { return dReadAllCanalValueQor(h, n, 0, v, t); }
int dReadAllDigitalValueQor(const GeneralHead& h, int n, std::vector<double>& v, std::vector<double>& t) { return dReadAllCanalValueQor(h, n, 1, v, t); }
int dShareChannelQor(const GeneralHead&, int, int, std::shared_ptr<const std::vector<double>>&, std::shared_ptr<const std::vector<double>>&) { return -1; }
int dReadChannelRangeQor(const GeneralHead&, int, int, double*, double*) { return -1; }
void vGetNumSamplesQor(const GeneralHead& head, int& count) { count = head.sampleCount; }
void vQorToGeneral(const QorHeader*, const QorAnalogue*, GeneralHead*, AnalogicHead*) {}
int LeerFicheroFechas(const std::string&, GeneralHead&) { return -1; }
int DescripcionCanalDigital(const std::string&, int, DigitalHead&) { return 0; }
std::string sQorCompanionPath(const std::string& oscPath, const std::string&) { return oscPath; }
