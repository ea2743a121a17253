#include "model/ProjectsFile.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

namespace {

const QString projectsKey = QStringLiteral("projects");

} // namespace

QJsonObject ProjectsFile::toJson() const
{
    return QJsonObject{
        {projectsKey, json::encodeList(projects, [](const Project &p) { return p.toJson(); })},
    };
}

ProjectsFile ProjectsFile::fromJson(const QJsonValue &value, const platform::Clock &clock)
{
    const QJsonObject object = json::decodeObject(value);
    const auto decodeProject = [&clock](const QJsonValue &v) {
        return Project::fromJson(v, clock);
    };
    ProjectsFile file;
    file.projects =
        json::lenient(object, projectsKey, json::listOf(decodeProject), QList<Project>());
    return file;
}

size_t qHash(const ProjectsFile &file, size_t seed)
{
    return hashFields(seed, file.projects);
}

} // namespace tollix
