<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>BoardImageExport</name>
    <message>
        <source>The picture of the screen could not be taken.</source>
        <translation>Não foi possível capturar a imagem da tela.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Não foi possível criar a pasta %1.</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: %2</source>
        <translation>Não foi possível salvar a imagem como %1: %2</translation>
    </message>
    <message>
        <source>The picture was saved as %1.</source>
        <translation>A imagem foi salva como %1.</translation>
    </message>
</context>
<context>
    <name>CircleLoadingProgressBar</name>
    <message>
        <source>str_loading</source>
        <translation>Carregando...</translation>
    </message>
</context>
<context>
    <name>ConnectServerHelper</name>
    <message>
        <source>unknow device</source>
        <translation> </translation>
    </message>
</context>
<context>
    <name>DevicesWidget</name>
    <message>
        <source>History</source>
        <translation>Histórico de dispositivos</translation>
    </message>
    <message>
        <source>str_devices_list</source>
        <translation>Lista de dispositivos</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>O campo não pode ficar vazio!</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>Digite o IP ou o código PIN para conectar</translation>
    </message>
</context>
<context>
    <name>DevieceNotFoundWidget</name>
    <message>
        <source>str_connect_same_net</source>
        <translation>Certifique-se de estar conectado à mesma rede que o receptor</translation>
    </message>
    <message>
        <source>Screening guide</source>
        <translation>Guia de transmissão</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>O campo não pode ficar vazio!</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Histórico de dispositivos</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>Digite o IP ou o código PIN para conectar</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Zelmor</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Ver:%1</source>
        <translation>v%1</translation>
    </message>
    <message>
        <source>update</source>
        <translation>Verificar atualizações</translation>
    </message>
    <message>
        <source>policy</source>
        <translation>Política de Privacidade</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>Contrato de Serviço</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
</context>
<context>
    <name>DialogChangeName</name>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>name show server</source>
        <translation>Seu nome será exibido no receptor</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>O campo não pode ficar vazio!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DialogCheckPort</name>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>str_close_server</source>
        <translation>Erro! A porta está ocupada. Feche o receptor ZelmorPro</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>check portting</source>
        <translation>Aguardando a liberação da porta...</translation>
    </message>
</context>
<context>
    <name>DialogGetShorCut</name>
    <message>
        <source>please input shortcut </source>
        <translation>Pressione um atalho de teclado</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
</context>
<context>
    <name>DialogInstallDriver</name>
    <message>
        <source>install_driver</source>
        <translation>Na primeira execução do vexo cast é necessário instalar o driver; caso contrário, a tela estendida virtual não poderá ser usada.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Instalar</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Zelmor</source>
        <translation>vexo cast</translation>
    </message>
</context>
<context>
    <name>DialogLoading</name>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Connectting</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>Verificando atualizações...</translation>
    </message>
</context>
<context>
    <name>DialogPassword</name>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>input %1 password</source>
        <translation>Digite a senha de %1</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>O campo não pode ficar vazio!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>loading</source>
        <translation>Carregando...</translation>
    </message>
    <message>
        <source>keep_same_network</source>
        <translation>Entrada incorreta ou não conectado à mesma rede</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Digitar novamente</translation>
    </message>
    <message>
        <source>please_retry</source>
        <translation>Digite novamente</translation>
    </message>
    <message>
        <source>input password</source>
        <translation>Digite a senha</translation>
    </message>
</context>
<context>
    <name>DialogPublic</name>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Deny</source>
        <translation>Recusar</translation>
    </message>
    <message>
        <source>Accpet</source>
        <translation>Aceitar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DialogReconnect</name>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>ReconnectingTip01</source>
        <translation>Erro de rede! Reconectando: %1 (Total: %2)</translation>
    </message>
</context>
<context>
    <name>DialogSaveFile</name>
    <message>
        <source>server %1,send file %2</source>
        <translation>O receptor %1 deseja enviar um arquivo para você: %2</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
</context>
<context>
    <name>DialogShortcut</name>
    <message>
        <source>Shortcut Keys</source>
        <translation>Teclas de atalho</translation>
    </message>
    <message>
        <source>start_stop_share</source>
        <translation>Iniciar/parar compartilhamento</translation>
    </message>
    <message>
        <source>pause_resume</source>
        <translation>Pausar/retomar compartilhamento</translation>
    </message>
    <message>
        <source>keep_mute</source>
        <translation>Silenciar</translation>
    </message>
    <message>
        <source>toDefault</source>
        <translation>Restaurar padrões</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
</context>
<context>
    <name>DrawPenStyleToolBar</name>
    <message>
        <source>str_opacity</source>
        <translation>Opacidade</translation>
    </message>
</context>
<context>
    <name>HistoryWidget</name>
    <message>
        <source>empty history</source>
        <translation>Nenhum dispositivo encontrado</translation>
    </message>
</context>
<context>
    <name>IPConnectHistoryItem</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>192.168.0.111 (devices name)</source>
        <translation>192.168.0.111 (nome do dispositivo)</translation>
    </message>
    <message>
        <source>%1 </source>
        <translation>%1 </translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>IPConnectHistoryWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
</context>
<context>
    <name>PassWorddialog</name>
    <message>
        <source>Dialog</source>
        <translation>Zelmor</translation>
    </message>
    <message>
        <source>Zelmor</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>str_loard...</source>
        <translation>Verificando...</translation>
    </message>
    <message>
        <source>str_input_password</source>
        <translation>Digite a senha</translation>
    </message>
    <message>
        <source>str_password_erro</source>
        <translation>Senha incorreta!</translation>
    </message>
</context>
<context>
    <name>RemoteDesktopToolBar</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
</context>
<context>
    <name>RemoteDrawToolBar</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
</context>
<context>
    <name>StartMirror</name>
    <message>
        <source>str_chose_window_hint</source>
        <translation>Selecione uma janela de aplicativo</translation>
    </message>
    <message>
        <source>str_mirror_start</source>
        <translation>Compartilhar janela do aplicativo</translation>
    </message>
    <message>
        <source>str_screen_mirror</source>
        <translation>Tela inteira</translation>
    </message>
    <message>
        <source>str_expand_screen</source>
        <translation>Tela estendida</translation>
    </message>
    <message>
        <source>str_return</source>
        <translation>Voltar</translation>
    </message>
</context>
<context>
    <name>UpdateMessageDialog</name>
    <message>
        <source>Upgrade</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>updateTip</source>
        <translation>Atenção</translation>
    </message>
</context>
<context>
    <name>UpdateProgressDialog</name>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Baixando</translation>
    </message>
    <message>
        <source>DownloadError</source>
        <translation>Erro no download!</translation>
    </message>
    <message>
        <source>CheckingFile</source>
        <translation>Verificando o arquivo</translation>
    </message>
    <message>
        <source>CheckingFileFailed</source>
        <translation>Falha na verificação do arquivo!</translation>
    </message>
    <message>
        <source>OpenFileFailed %1</source>
        <translation>Não foi possível abrir o pacote: %1</translation>
    </message>
</context>
<context>
    <name>ZelmorClientMain</name>
    <message>
        <source>MainWindow</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Zelmor</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Connect_to</source>
        <translation>Conectado a:</translation>
    </message>
    <message>
        <source>fullscreen</source>
        <translation>Tela cheia</translation>
    </message>
    <message>
        <source>shortcut</source>
        <translation>Atalho</translation>
    </message>
    <message>
        <source>dirsconnect</source>
        <translation>Desconectar</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>Pronto para compartilhar</translation>
    </message>
    <message>
        <source>share</source>
        <translation>Compartilhar tela</translation>
    </message>
    <message>
        <source>tv_mirror</source>
        <translation>Espelho da TV</translation>
    </message>
    <message>
        <source>source</source>
        <translation>Origem: </translation>
    </message>
    <message>
        <source>str_loading</source>
        <translation>Conectando…</translation>
    </message>
    <message>
        <source>connect time out!!</source>
        <translation>Tempo de conexão esgotado!</translation>
    </message>
    <message>
        <source>quanxian</source>
        <translation>Permissão</translation>
    </message>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>O receptor desativou este recurso!</translation>
    </message>
    <message>
        <source>Please stop TV Mirror first!</source>
        <translation>Pare primeiro o espelhamento de TV!</translation>
    </message>
    <message>
        <source>cast result</source>
        <translation>Resultado da transmissão</translation>
    </message>
    <message>
        <source>Request is refused!</source>
        <translation>A solicitação foi recusada!</translation>
    </message>
    <message>
        <source>Request timeout!</source>
        <translation>A solicitação expirou!</translation>
    </message>
    <message>
        <source>request cast</source>
        <translation>Solicitar transmissão</translation>
    </message>
    <message>
        <source>request mirror</source>
        <translation>Solicitar espelhamento</translation>
    </message>
    <message>
        <source>Waiting for cast permission...</source>
        <translation>Aguardando permissão para transmitir...</translation>
    </message>
    <message>
        <source>invite cast</source>
        <translation>Convite para transmitir</translation>
    </message>
    <message>
        <source>%1,invite cast</source>
        <translation>%1 convida você a transmitir</translation>
    </message>
    <message>
        <source>Connectting</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>casting</source>
        <translation>Transmitindo</translation>
    </message>
    <message>
        <source>has stop mirror</source>
        <translation>Transmissão pausada</translation>
    </message>
    <message>
        <source>pause cast (%1)</source>
        <translation>Pausar transmissão (%1)</translation>
    </message>
    <message>
        <source>resume cast (%1)</source>
        <translation>Retomar transmissão (%1)</translation>
    </message>
    <message>
        <source>stop cast (%1)</source>
        <translation>Parar transmissão (%1)</translation>
    </message>
    <message>
        <source>Add a shortcut to the desktop for %1</source>
        <translation>Adicionar um atalho na área de trabalho para %1</translation>
    </message>
    <message>
        <source>share screen</source>
        <translation>Compartilhar tela</translation>
    </message>
    <message>
        <source>share extend</source>
        <translation>Tela estendida</translation>
    </message>
    <message>
        <source>share appliction</source>
        <translation>Compartilhar aplicativo</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>%1 is not proversion</source>
        <translation>%1 não é a versão profissional</translation>
    </message>
    <message>
        <source>Lumo B2C is not abel connect</source>
        <translation>Não é possível conectar este receptor B2C</translation>
    </message>
    <message>
        <source>open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>current network is Ethernet</source>
        <translation>Rede atual: Ethernet</translation>
    </message>
    <message>
        <source>network error</source>
        <translation>Erro de rede</translation>
    </message>
    <message>
        <source>current network %1</source>
        <translation>Rede atual: %1</translation>
    </message>
    <message>
        <source>openfile</source>
        <translation>Abrir um ficheiro</translation>
    </message>
    <message>
        <source>str_help</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>device_name</source>
        <translation>Nome do dispositivo</translation>
    </message>
    <message>
        <source>str_InviteCast</source>
        <translation>Convites de transmissão</translation>
    </message>
    <message>
        <source>Auto Accept</source>
        <translation>Aceitar automaticamente</translation>
    </message>
    <message>
        <source>need Auth</source>
        <translation>Perguntar antes</translation>
    </message>
    <message>
        <source>shortCut</source>
        <translation>Teclas de atalho</translation>
    </message>
    <message>
        <source>str_virtual_sound</source>
        <translation>Transmitir o som do PC</translation>
    </message>
    <message>
        <source>Encode</source>
        <translation>Codificação</translation>
    </message>
    <message>
        <source>hardware Encode</source>
        <translation>Codificação por hardware</translation>
    </message>
    <message>
        <source>software Encode</source>
        <translation>Codificação por software</translation>
    </message>
    <message>
        <source>GetLog</source>
        <translation>Abrir a pasta de registos</translation>
    </message>
    <message>
        <source>about</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>create %1 shortcut success</source>
        <translation>O atalho de %1 foi criado</translation>
    </message>
    <message>
        <source>create shortcut fail</source>
        <translation>Não foi possível criar o atalho</translation>
    </message>
    <message>
        <source>vexo cast</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Screen record of the Receiver is occupied</source>
        <translation>A gravação de tela do receptor está ocupada</translation>
    </message>
    <message>
        <source>camera is disable</source>
        <translation>A câmera não está disponível</translation>
    </message>
    <message>
        <source>camera open fail</source>
        <translation>Falha ao abrir a câmera</translation>
    </message>
    <message>
        <source>The current version is the latest version</source>
        <translation>Esta é a versão mais recente</translation>
    </message>
    <message>
        <source>The current update is network error!</source>
        <translation>Falha ao acessar o servidor! Verifique sua rede e tente novamente</translation>
    </message>
    <message>
        <source>The extended screen could not be made. The whole screen is cast instead.</source>
        <translation>Não foi possível criar a tela estendida. Em vez disso, a tela inteira é transmitida.</translation>
    </message>
    <message>
        <source>The shared window was closed, so sharing stopped.</source>
        <translation>A janela compartilhada foi fechada, por isso o compartilhamento parou.</translation>
    </message>
    <message>
        <source>The file was saved to %1</source>
        <translation>O arquivo foi salvo em %1</translation>
    </message>
</context>
<context>
    <name>ZelmorDeviceItemWidget</name>
    <message>
        <source>connect</source>
        <translation>Conectar</translation>
    </message>
</context>
<context>
    <name>desktop_preview</name>
    <message>
        <source>Quillor</source>
        <translation>Quillor</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Carregando...</translation>
    </message>
</context>
<context>
    <name>desktop_preview_base</name>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>O receptor desativou este recurso!</translation>
    </message>
</context>
<context>
    <name>desktop_preview_v2</name>
    <message>
        <source>Zelmor</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Loading desktop...</source>
        <translation>Carregando área de trabalho...</translation>
    </message>
</context>
<context>
    <name>messageBox</name>
    <message>
        <source>str_ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Zelmor</source>
        <translation>Zelmor</translation>
    </message>
    <message>
        <source>str_version</source>
        <translation>Versão: </translation>
    </message>
    <message>
        <source>str_copyright</source>
        <translation>Copyright © Zelmor. Todos os direitos reservados.</translation>
    </message>
    <message>
        <source>str_company_website</source>
        <translation>Site: </translation>
    </message>
</context>
</TS>
